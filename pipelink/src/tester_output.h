// The harness's error lines on standard output.
#pragma once

#include <oslayer/zavo_string.h>

#include <cstdio>
#include <string>

namespace zavo::tester_internal {

// Writes text as UTF-8 and flushes, so that the lines keep their order with the caller's own
// output and survive a crash. Wide and 8-bit lines go through this one narrow stream: mixing
// wide and narrow output on one stream makes the C library drop one side.
inline void PrintLine(const CZavoString& text) {
  const std::string utf8 = text.ToUtf8();
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace zavo::tester_internal
