// Trace lines of the statistics library: a line is built only when the installed level lets it
// through, so a quiet logger costs one comparison per line.
//
//   TraceDebug(kModule, u"CnrChange notification, cnr=", cnr);
#pragma once

#include <corekit/string.h>
#include <corekit/string_builder.h>
#include <netkinds/bssid.h>
#include <tracelog/log.h>

#include <cstdint>

namespace zvbehave::internal {

inline void AppendPart(zvlang::CZvStringBuilder& b, const char16_t* text) { b.append(text); }
inline void AppendPart(zvlang::CZvStringBuilder& b, const zvlang::CZvString& text) {
  b.append(text);
}
inline void AppendPart(zvlang::CZvStringBuilder& b, bool value) { b.append(value); }
inline void AppendPart(zvlang::CZvStringBuilder& b, int32_t value) { b.append(value); }
inline void AppendPart(zvlang::CZvStringBuilder& b, int64_t value) { b.append(value); }
inline void AppendPart(zvlang::CZvStringBuilder& b, const zvtypes::Bssid& bssid) {
  b.append(bssid.toString());
}

template <class... Parts>
zvlang::CZvString BuildLine(const Parts&... parts) {
  zvlang::CZvStringBuilder b;
  (AppendPart(b, parts), ...);
  return b.toString();
}

template <class... Parts>
void TraceDebug(const zvlang::CZvString& module, const Parts&... parts) {
  if (zvlogger::Log::mLevel >= zvlogger::TLogLevel::ZV_DEBUG) {
    zvlogger::Log::Debug(module, BuildLine(parts...));
  }
}

template <class... Parts>
void TraceInfo(const zvlang::CZvString& module, const Parts&... parts) {
  if (zvlogger::Log::mLevel >= zvlogger::TLogLevel::ZV_INFO) {
    zvlogger::Log::Info(module, BuildLine(parts...));
  }
}

template <class... Parts>
void TraceError(const zvlang::CZvString& module, const Parts&... parts) {
  if (zvlogger::Log::mLevel >= zvlogger::TLogLevel::ZV_ERROR) {
    zvlogger::Log::Err(module, BuildLine(parts...));
  }
}

}  // namespace zvbehave::internal
