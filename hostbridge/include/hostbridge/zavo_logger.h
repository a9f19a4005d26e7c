// CZavoLoggerFactory and CZavoLogger: TraceLog's logger, writing every line of the usage
// statistics into SharedBase's CLogger (module 10, unit 403, message 0, fields "%s|").
//
// TraceLog level -> CLogger level: ZV_ERROR -> error (1); ZV_DEBUG -> debug (0), written only
// when the low 16 bits of CLogger's level are 0; any other -> information (3). The module name
// of the line is not written.
#pragma once

#include <hostbridge/hostbridge_export.h>
#include <tracelog/log.h>

// Trace unit 404. Log::SetLogger hands it the facade's level observer, through which
// EnableLog and DisableLog switch the statistics library's lines on and off.
class HOSTBRIDGE_EXPORT CZavoLoggerFactory : public zvlogger::LoggerFactoryItf {
 public:
  CZavoLoggerFactory();
  // Keeps observer and gives a new CZavoLogger; null (and an error trace) when memory runs out.
  zvlogger::LoggerItf* CreateLogger(SPtr<zvlogger::LogLevelChangeObserverItf>& observer) override;
  // Deletes the logger and sets the pointer to null.
  void ReleaseLogger(zvlogger::LoggerItf*& logger) override;
  ~CZavoLoggerFactory() override;

  // The statistics library logs at ZV_INFO from now on (errors and information, no debug).
  void EnableLog();
  // The statistics library builds no more lines (ZV_NO_LOGGING).
  void DisableLog();

 private:
  SPtr<zvlogger::LogLevelChangeObserverItf> mObserver;
};

// Trace unit 403. Holds nothing; lines may come from any thread.
class HOSTBRIDGE_EXPORT CZavoLogger : public zvlogger::LoggerItf {
 public:
  CZavoLogger();
  void Trace(int level, const zvlang::CZvString& module, const zvlang::CZvString& message) override;
  ~CZavoLogger() override;
};
