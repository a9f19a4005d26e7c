/*
 * Implements the test doubles. Utf8 turns a CZvString's UTF-16 units into UTF-8 so log lines and
 * names can be compared as std::string. RecordingLogger installs itself as the TraceLog logger and
 * keeps each traced line under a mutex. RecursiveThreads installs itself as the Tasking factory
 * and hands out locks built on recursive mutexes.
 */
#include "host_services.h"

#include <corekit/string.h>

#include <atomic>
#include <string>

namespace usagestats_testing {

std::string Utf8(const zvlang::CZvString& s) {
  std::string out;
  for (int i = 0; i < s.length(); ++i) {
    uint32_t c = s.charAt(i);
    // A high unit followed by a low one is combined, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. A lone surrogate is kept and encoded as three bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.length()) {
      const uint32_t low = s.charAt(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Saves the global level so the destructor can restore it. SetLevel takes effect only once
// CreateLogger has supplied an observer.
RecordingLogger::RecordingLogger(int level) : mSavedLevel(zvlogger::Log::mLevel) {
  zvlogger::Log::SetLogger(this);
  SetLevel(level);
}

RecordingLogger::~RecordingLogger() {
  zvlogger::Log::Release(*this);
  zvlogger::Log::mLevel = mSavedLevel;
}

zvlogger::LoggerItf* RecordingLogger::CreateLogger(
    SPtr<zvlogger::LogLevelChangeObserverItf>& observer) {
  mObserver = observer;
  return this;
}

void RecordingLogger::ReleaseLogger(zvlogger::LoggerItf*& logger) {
  // Dropping the observer makes later SetLevel calls do nothing.
  mObserver = nullptr;
  logger = nullptr;
}

void RecordingLogger::Trace(int level, const zvlang::CZvString& module,
                            const zvlang::CZvString& message) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The lock allows traces from several threads; module and message are stored as UTF-8 for
  // comparison.
  mLines.push_back({level, Utf8(module), Utf8(message)});
}

void RecordingLogger::SetLevel(int level) {
  if (mObserver) mObserver->LogLevelChanged(level);
}

std::vector<TraceLine> RecordingLogger::Lines() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Returns a copy taken under the lock, so callers can iterate it while traces continue.
  return mLines;
}

std::vector<std::string> RecordingLogger::Messages(const std::string& module) const {
  std::vector<std::string> out;
  for (const TraceLine& line : Lines()) {
    if (line.module == module) out.push_back(line.message);
  }
  return out;
}

void RecordingLogger::Clear() {
  std::lock_guard<std::mutex> lock(mMutex);
  mLines.clear();
}

namespace {

class RecursiveCritical final : public zvthrd::CriticalItf {
 public:
  int AddRef() const override { return ++mRefCount; }
  int Release() const override {
    const int count = --mRefCount;
    // The object deletes itself when the last reference is released.
    if (count == 0) delete this;
    return count;
  }
  void Lock() override { mMutex.lock(); }
  void Unlock() override { mMutex.unlock(); }

 private:
  // Counted only by the SPtr copies of one owner, under that owner's lock.
  mutable std::atomic<int> mRefCount{0};
  std::recursive_mutex mMutex;
};

}  // namespace

// Creates made while this object lives get recursive locks; the destructor clears the factory, so
// it must outlive every user.
RecursiveThreads::RecursiveThreads() { zvthrd::ThreadsGlobals::SetFactory(this); }

RecursiveThreads::~RecursiveThreads() { zvthrd::ThreadsGlobals::SetFactory(nullptr); }

SPtr<zvthrd::CriticalItf> RecursiveThreads::CreateCritical() {
  return SPtr<zvthrd::CriticalItf>(new RecursiveCritical());
}

}  // namespace usagestats_testing
