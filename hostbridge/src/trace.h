// Trace lines of the host bridge and the string conversions at its boundary.
#pragma once

#include <corekit/string.h>
#include <oslayer/zavo_string.h>
#include <sharedbase/logger.h>

#include <cstdint>
#include <string_view>

namespace hostbridge_internal {

// Trace units, one per source file; every call site of a unit has its own number, ascending in
// the order of the code.
enum ETraceUnit : int32_t {
  kUnitCritical = 399,
  kUnitCrossPlatform = 400,
  kUnitFileFactory = 401,
  kUnitFileMgr = 402,
  kUnitLogger = 403,
  kUnitLoggerFactory = 404,
  kUnitRandomAccessFile = 405,
  kUnitReadFile = 406,
  kUnitStatisticsManager = 407,
  kUnitThreadFactory = 408,
  kUnitWriteFile = 409,
};

// Writes one line through CLogger. Never throws: traces are written from catch blocks of
// operations that must not throw.
template <class... Args>
void TraceLine(int32_t module, int32_t unit, int32_t site, int32_t level, int32_t message,
               const char16_t* format, const Args&... args) noexcept {
  try {
    CLogger& logger = CLogger::GetInstance();
    if (logger.IsEnabled()) logger.LogTrace(module, unit, site, level, message, format, args...);
  } catch (...) {
  }
}

inline CZavoString ToZavo(const zvlang::CZvString& text) {
  return CZavoString(std::u16string_view(text.Ptr(), static_cast<size_t>(text.length())));
}

inline zvlang::CZvString ToZv(const CZavoString& text) {
  return zvlang::CZvString(text.c_str(), text.Length());
}

}  // namespace hostbridge_internal
