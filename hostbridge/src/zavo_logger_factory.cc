/*
 * Creates loggers for the library and keeps the observer it passes in. EnableLog and DisableLog
 * push a level change to that observer, so they do nothing but trace until CreateLogger has stored
 * one. Allocation and null-pointer failures are traced, not thrown.
 */
#include <hostbridge/zavo_logger.h>

#include <new>

#include "trace.h"

namespace {

using hostbridge_internal::TraceLine;

void Trace(int32_t site, int32_t message) {
  TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitLoggerFactory, site, LTDL_ERROR, message,
            u"");
}

}  // namespace

CZavoLoggerFactory::CZavoLoggerFactory() = default;
CZavoLoggerFactory::~CZavoLoggerFactory() = default;  // releases the observer

zvlogger::LoggerItf* CZavoLoggerFactory::CreateLogger(
    SPtr<zvlogger::LogLevelChangeObserverItf>& observer) {
  // The observer is kept even when the allocation below fails, so logging can still be toggled.
  mObserver = observer;
  CZavoLogger* logger = new (std::nothrow) CZavoLogger;
  if (!logger) Trace(1, 1234);
  // Unlike the file factory, a failed allocation returns null instead of throwing.
  return logger;
}

void CZavoLoggerFactory::ReleaseLogger(zvlogger::LoggerItf*& logger) {
  if (!logger) {
    Trace(2, 1235);
    return;
  }
  delete logger;
  // The caller's pointer is cleared so it cannot be released twice.
  logger = nullptr;
}

void CZavoLoggerFactory::EnableLog() {
  if (!mObserver) {
    Trace(3, 1236);
    return;
  }
  mObserver->LogLevelChanged(zvlogger::TLogLevel::ZV_INFO);
}

void CZavoLoggerFactory::DisableLog() {
  if (!mObserver) {
    Trace(4, 1237);
    return;
  }
  mObserver->LogLevelChanged(zvlogger::TLogLevel::ZV_NO_LOGGING);
}
