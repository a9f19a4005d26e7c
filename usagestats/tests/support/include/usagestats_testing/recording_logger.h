// RecordingLogger: a TraceLog logger factory that keeps every line, for tests of trace texts.
//
//   RecordingLogger log;              // installs itself, level ZV_DEBUG
//   ... run ...
//   EXPECT_TRUE(log.Has(zvlogger::TLogLevel::ZV_ERROR, "GetData() failed: "));
#pragma once

#include <tracelog/log.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace usagestats_testing {

struct TraceLine {
  int level;
  std::string module;
  std::string message;
};

class RecordingLogger final : public zvlogger::LoggerFactoryItf {
 public:
  // Installs itself with Log::SetLogger and sets the level; the destructor uninstalls it and
  // puts the level back to ZV_INFO.
  explicit RecordingLogger(int32_t level = zvlogger::TLogLevel::ZV_DEBUG);
  ~RecordingLogger() override;

  zvlogger::LoggerItf* CreateLogger(SPtr<zvlogger::LogLevelChangeObserverItf>& observer) override;
  void ReleaseLogger(zvlogger::LoggerItf*& logger) override;

  void SetLevel(int32_t level);
  // Lines may come from any thread; read them once those threads are done.
  const std::vector<TraceLine>& Lines() const { return mLines; }
  void Clear() { mLines.clear(); }
  // A line of that level whose message begins with prefix.
  bool Has(int level, const std::string& prefix) const;
  // Every line as "level module: message", one per line, for failure messages.
  std::string Dump() const;

 private:
  class Logger;
  SPtr<zvlogger::LogLevelChangeObserverItf> mObserver;
  std::mutex mMutex;
  std::vector<TraceLine> mLines;
};

}  // namespace usagestats_testing
