// The logger and lock services a host installs for the behaviour manager, as small test
// doubles: a logger that records every line it is given, and recursive locks.
#pragma once

#include <corekit/sptr.h>
#include <corekit/string.h>
#include <tasking/threads_globals.h>
#include <tracelog/log.h>

#include <mutex>
#include <string>
#include <vector>

namespace usagestats_testing {

struct TraceLine {
  int level;
  std::string module;
  std::string message;
};

std::string Utf8(const zvlang::CZvString& s);

// Installs itself into TraceLog for its lifetime and records every line the facade passes on.
class RecordingLogger : public zvlogger::LoggerFactoryItf, public zvlogger::LoggerItf {
 public:
  explicit RecordingLogger(int level = zvlogger::TLogLevel::ZV_DEBUG);
  ~RecordingLogger() override;

  zvlogger::LoggerItf* CreateLogger(SPtr<zvlogger::LogLevelChangeObserverItf>& observer) override;
  void ReleaseLogger(zvlogger::LoggerItf*& logger) override;
  void Trace(int level, const zvlang::CZvString& module,
             const zvlang::CZvString& message) override;

  void SetLevel(int level);
  std::vector<TraceLine> Lines() const;
  // The messages of module's lines, in order.
  std::vector<std::string> Messages(const std::string& module) const;
  void Clear();

 private:
  const int mSavedLevel;
  mutable std::mutex mMutex;
  std::vector<TraceLine> mLines;
  SPtr<zvlogger::LogLevelChangeObserverItf> mObserver;
};

// Installs itself into Tasking for its lifetime; every lock is a recursive mutex.
class RecursiveThreads : public zvthrd::ThreadsFactoryItf {
 public:
  RecursiveThreads();
  ~RecursiveThreads() override;
  SPtr<zvthrd::CriticalItf> CreateCritical() override;
};

}  // namespace usagestats_testing
