/*
 * Captures log output for tests. The constructor installs the object as the global logger.
 * CreateLogger keeps the level observer and returns a Logger that appends each trace, under the
 * shared mutex, to the vector that Has and Dump read. The destructor releases the logger and sets
 * the global level back to ZV_INFO.
 */
#include <usagestats_testing/fault_file_service.h>
#include <usagestats_testing/recording_logger.h>

#include <mutex>
#include <utility>

namespace usagestats_testing {

class RecordingLogger::Logger final : public zvlogger::LoggerItf {
 public:
  // The Logger holds references to the recorder's vector and mutex, so it must not outlive the
  // RecordingLogger.
  Logger(std::vector<TraceLine>& lines, std::mutex& mutex) : mLines(lines), mMutex(mutex) {}
  void Trace(int level, const zvlang::CZvString& module,
             const zvlang::CZvString& message) override {
    // The strings are converted before the lock is taken, so the lock covers only the append.
    TraceLine line{level, Utf8(module), Utf8(message)};
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.push_back(std::move(line));
  }

 private:
  std::vector<TraceLine>& mLines;
  std::mutex& mMutex;
};

RecordingLogger::RecordingLogger(int32_t level) {
  zvlogger::Log::SetLogger(this);
  SetLevel(level);
}

RecordingLogger::~RecordingLogger() {
  zvlogger::Log::Release(*this);
  zvlogger::Log::mLevel = zvlogger::TLogLevel::ZV_INFO;
}

zvlogger::LoggerItf* RecordingLogger::CreateLogger(
    SPtr<zvlogger::LogLevelChangeObserverItf>& observer) {
  mObserver = observer;
  return new Logger(mLines, mMutex);
}

void RecordingLogger::ReleaseLogger(zvlogger::LoggerItf*& logger) {
  delete logger;
  logger = nullptr;
}

void RecordingLogger::SetLevel(int32_t level) {
  // This does nothing until CreateLogger has stored an observer.
  if (mObserver) mObserver->LogLevelChanged(level);
}

bool RecordingLogger::Has(int level, const std::string& prefix) const {
  for (const TraceLine& line : mLines) {
    // The line must match the level exactly and begin with the prefix. An empty prefix matches any
    // line at that level.
    if (line.level == level && line.message.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

std::string RecordingLogger::Dump() const {
  std::string text;
  for (const TraceLine& line : mLines) {
    text += std::to_string(line.level) + " " + line.module + ": " + line.message + "\n";
  }
  return text;
}

}  // namespace usagestats_testing
