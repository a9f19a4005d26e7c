/*
 * Tests the zvlogger Log facade, which passes leveled lines on to a logger the host supplies
 * through a factory. SetLogger asks the factory for a logger and hands it an observer the host
 * uses to change Log::mLevel; Release, or installing another factory, returns the logger to the
 * factory that made it. RecordingFactory counts those calls and keeps every line as text. TearDown
 * uninstalls and restores ZV_INFO because the facade's state is static.
 */
#include <corekit/throwable.h>
#include <gtest/gtest.h>
#include <tracelog/tracelog.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zvlogger;

std::string Narrow(const CZvString& s) {
  std::string out;
  // Keeps only the low byte of each character, enough for the ASCII text these tests compare.
  for (int i = 0; i < s.length(); ++i) out += static_cast<char>(s.charAt(i));
  return out;
}

// A host logger that records its lines, and a factory that keeps the facade's observer.
class RecordingLogger final : public LoggerItf {
 public:
  explicit RecordingLogger(std::vector<std::string>* lines) : mLines(lines) {}
  void Trace(int level, const CZvString& module, const CZvString& message) override {
    // Records level, module and message joined by spaces, e.g. 3 Behavior Mgr d for a Debug line.
    mLines->push_back(std::to_string(level) + " " + Narrow(module) + " " + Narrow(message));
  }

 private:
  std::vector<std::string>* mLines;
};

class RecordingFactory final : public LoggerFactoryItf {
 public:
  LoggerItf* CreateLogger(SPtr<LogLevelChangeObserverItf>& o) override {
    // Keeps the observer the facade passes, so tests can change the level as the host would.
    observer = o;
    ++created;
    return new RecordingLogger(&lines);
  }
  void ReleaseLogger(LoggerItf*& logger) override {
    // The pointer arrives by reference and is nulled after the delete, so the caller's copy does
    // not dangle.
    delete logger;
    logger = nullptr;
    ++released;
  }
  SPtr<LogLevelChangeObserverItf> observer;
  std::vector<std::string> lines;
  int created = 0, released = 0;
};

// The factories outlive the test body: TearDown gives the installed logger back to its factory.
class LogTest : public testing::Test {
 protected:
  void TearDown() override {
    // Releasing here happens while mFactory still exists; fixture members are destroyed only after
    // TearDown.
    Log::SetLogger(nullptr);
    Log::mLevel = TLogLevel::ZV_INFO;
  }
  RecordingFactory mFactory, mOther;
};

TEST_F(LogTest, LevelsAreOrdered) {
  EXPECT_LT(TLogLevel::ZV_NO_LOGGING, TLogLevel::ZV_ERROR);
  EXPECT_LT(TLogLevel::ZV_ERROR, TLogLevel::ZV_INFO);
  EXPECT_LT(TLogLevel::ZV_INFO, TLogLevel::ZV_DEBUG);
  EXPECT_EQ(sizeof(Log::mLevel), 4u);
}

TEST_F(LogTest, NoLoggerThrowsIllegalStateAndDropsLines) {
  try {
    // With nothing installed, GetLogger throws instead of returning a reference.
    Log::GetLogger();
    FAIL() << "no exception";
  } catch (const zvlang::IllegalStateException& e) {
    EXPECT_EQ(Narrow(e.getMessage()), "No logger installed");
  }
  Log::Err(u"Behavior Mgr", u"dropped");  // no logger: nothing, no throw
}

TEST_F(LogTest, LinesReachTheLoggerWithTheirLevel) {
  Log::SetLogger(&mFactory);
  ASSERT_EQ(mFactory.created, 1);
  Log::mLevel = TLogLevel::ZV_DEBUG;
  Log::Debug(u"Behavior Mgr", u"d");
  Log::Info(u"Behavior Mgr", u"i");
  Log::Err(u"Item Store", u"e");
  EXPECT_EQ(mFactory.lines,
            (std::vector<std::string>{"3 Behavior Mgr d", "2 Behavior Mgr i", "1 Item Store e"}));
  // Repeated GetLogger calls return one object; the factory was asked only once.
  EXPECT_EQ(&Log::GetLogger(), &Log::GetLogger());
}

TEST_F(LogTest, ObserverSetsTheLevel) {
  Log::SetLogger(&mFactory);
  ASSERT_TRUE(mFactory.observer);
  // At ZV_NO_LOGGING even errors are dropped.
  mFactory.observer->LogLevelChanged(TLogLevel::ZV_NO_LOGGING);
  EXPECT_EQ(Log::mLevel.load(), TLogLevel::ZV_NO_LOGGING);
  Log::Err(u"m", u"dropped");
  EXPECT_TRUE(mFactory.lines.empty());
  // At ZV_INFO, Debug is filtered out while Info and Err pass.
  mFactory.observer->LogLevelChanged(TLogLevel::ZV_INFO);
  Log::Debug(u"m", u"dropped");
  Log::Info(u"m", u"kept");
  Log::Err(u"m", u"kept");
  EXPECT_EQ(mFactory.lines, (std::vector<std::string>{"2 m kept", "1 m kept"}));
}

TEST_F(LogTest, ReleaseGivesTheLoggerBackToItsFactoryOnly) {
  Log::SetLogger(&mFactory);
  Log::Release(mOther);  // not installed: nothing
  EXPECT_EQ(mFactory.released, 0);
  EXPECT_NO_THROW(Log::GetLogger());
  // Release by the installing factory deletes the logger and leaves none installed.
  Log::Release(mFactory);
  EXPECT_EQ(mFactory.released, 1);
  EXPECT_THROW(Log::GetLogger(), zvlang::IllegalStateException);
  // Installing over an installed factory gives the old logger back first.
  Log::SetLogger(&mFactory);
  Log::SetLogger(&mOther);
  // released reaches 2: once for the explicit Release, once when SetLogger(&mOther) replaces the
  // logger.
  EXPECT_EQ(mFactory.released, 2);
  Log::Info(u"m", u"x");
  EXPECT_EQ(mOther.lines.size(), 1u);
}

// The engine calls from any thread and the host's logger has no lock of its own: the facade
// hands it one line at a time, while the host changes the level.
TEST_F(LogTest, LinesFromSeveralThreadsReachTheLoggerOneAtATime) {
  Log::SetLogger(&mFactory);
  constexpr int kThreads = 4;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Info passes at either level; Debug passes only while the level is ZV_DEBUG.
    threads.emplace_back([] {
      for (int i = 0; i < kLines; ++i) {
        Log::Info(CZvString(u"m"), CZvString(u"info"));
        Log::Debug(CZvString(u"m"), CZvString(u"debug"));
      }
    });
  }
  // The observer thread flips the level between ZV_INFO and ZV_DEBUG, so the number of debug lines
  // varies from run to run.
  threads.emplace_back([this] {
    for (int i = 0; i < kLines; ++i) {
      mFactory.observer->LogLevelChanged(i % 2 ? TLogLevel::ZV_INFO : TLogLevel::ZV_DEBUG);
    }
  });
  for (std::thread& thread : threads) thread.join();
  const auto infos = std::count(mFactory.lines.begin(), mFactory.lines.end(), "2 m info");
  const auto debugs = std::count(mFactory.lines.begin(), mFactory.lines.end(), "3 m debug");
  EXPECT_EQ(infos, kThreads * kLines);
  EXPECT_LE(debugs, kThreads * kLines);
  // A garbled line would match neither text, so infos plus debugs equal to the total shows every
  // line arrived whole.
  EXPECT_EQ(infos + debugs, static_cast<long>(mFactory.lines.size()));
}

}  // namespace
