// The codec's value visitor as hesdump prints with it: any bytes as calls and replies one after
// another, printed to /dev/null. Nothing may read outside the input, recurse without bound or
// keep more memory than one value needs.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  DumpMessages(std::string_view(reinterpret_cast<const char*>(data), size), sink, sink);
  return 0;
}
