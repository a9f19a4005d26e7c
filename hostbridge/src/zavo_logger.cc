/*
 * Forwards the library's log lines to the platform logger under the cross-platform module. Library
 * levels are mapped to trace levels, and debug lines are dropped unless the platform logger's low
 * 16 level bits are all zero.
 */
#include <hostbridge/zavo_logger.h>

#include "trace.h"

CZavoLogger::CZavoLogger() = default;
CZavoLogger::~CZavoLogger() = default;

void CZavoLogger::Trace(int level, const zvlang::CZvString& /*module*/,
                        const zvlang::CZvString& message) {
  CLogger& logger = CLogger::GetInstance();
  if (!logger.IsEnabled()) return;
  // Every level other than error and debug goes out as info.
  int32_t traceLevel = LTDL_INFO;
  if (level == zvlogger::TLogLevel::ZV_ERROR) {
    traceLevel = LTDL_ERROR;
  } else if (level == zvlogger::TLogLevel::ZV_DEBUG) {
    // Debug lines only while the platform logger writes everything.
    if ((logger.GetLogLevel() & 0xFFFF) != 0) return;
    traceLevel = LTDL_DEBUG;
  }
  // The module argument is ignored; each line uses site 1, message 0 and the text as its only
  // field.
  hostbridge_internal::TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitLogger, 1,
                                 traceLevel, 0, u"%s|", hostbridge_internal::ToZavo(message));
}
