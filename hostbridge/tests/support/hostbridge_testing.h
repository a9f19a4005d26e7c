// Helpers of the HostBridge tests: trace lines to compare, thrown texts, paths as strings.
#pragma once

#include <contracts_testing/sandbox.h>
#include <corekit/string.h>
#include <corekit/throwable.h>
#include <gtest/gtest.h>
#include <oslayer/zavo_string.h>
#include <sharedbase/logger.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Found by GoogleTest next to SLogLine, so failures show the lines.
inline void PrintTo(const SLogLine& l, std::ostream* os) {
  *os << "{" << l.module << "," << l.unit << "," << l.site << "," << l.level << "," << l.message
      << ",\"" << l.fields.ToUtf8() << "\"}";
}

namespace hostbridge_testing {

inline SLogLine Line(int32_t module, int32_t unit, int32_t site, int32_t level, int32_t message,
                     const CZavoString& fields = CZavoString()) {
  SLogLine line;
  line.module = module, line.unit = unit, line.site = site, line.level = level;
  line.message = message, line.fields = fields;
  return line;
}

// The captured lines of one unit, in order.
inline std::vector<SLogLine> LinesOf(const CLogCapture& capture, int32_t unit) {
  std::vector<SLogLine> out;
  for (const SLogLine& line : capture.Lines()) {
    if (line.unit == unit) out.push_back(line);
  }
  return out;
}

inline std::string Utf8(const zvlang::CZvString& text) {
  return CZavoString(std::u16string_view(text.Ptr(), static_cast<size_t>(text.length()))).ToUtf8();
}

inline zvlang::CZvString Zv(const std::string& utf8) {
  const CZavoString wide = CZavoString::FromUtf8(utf8);
  return zvlang::CZvString(wide.c_str(), wide.Length());
}

inline zvlang::CZvString Zv(const std::filesystem::path& path) { return Zv(path.string()); }

inline CZavoString Z(const std::filesystem::path& path) {
  return CZavoString::FromUtf8(path.string());
}

// "class: message" of the Throwable that f throws; a failure when it throws nothing.
template <class F>
std::string Thrown(F f) {
  try {
    f();
  } catch (const zvlang::Throwable& t) {
    return Utf8(t.GetFullName()) + ": " + Utf8(t.getMessage());
  } catch (...) {
    ADD_FAILURE() << "threw something else than a Throwable";
    return "<other>";
  }
  ADD_FAILURE() << "threw nothing";
  return "<nothing>";
}

}  // namespace hostbridge_testing
