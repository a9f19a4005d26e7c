#include <hostbridge/zavo_logger.h>

#include "support/hostbridge_testing.h"

namespace {

using contracts_testing::Sandbox;
using hostbridge_testing::Line;
using zvlogger::Log;
using zvlogger::TLogLevel;

constexpr int32_t kLogger = 403;
constexpr int32_t kFactory = 404;

// An observer that remembers the levels it was given and counts its references; it lives on
// the stack, so a release too many shows as a negative count rather than a crash.
class RecordingObserver final : public zvlogger::LogLevelChangeObserverItf {
 public:
  int AddRef() const override { return ++mRefCount; }
  int Release() const override { return --mRefCount; }
  void LogLevelChanged(int level) override { mLevels.push_back(level); }
  int RefCount() const { return mRefCount; }
  const std::vector<int>& Levels() const { return mLevels; }

 private:
  mutable int mRefCount = 0;
  std::vector<int> mLevels;
};

class LoggerTest : public testing::Test {
 protected:
  void SetUp() override {
    mBox.Unset("ZAVO_LOG_LEVEL");
    mPlatform.Reload();
  }
  void TearDown() override {
    Log::Release(mFactory);
    Log::mLevel = TLogLevel::ZV_INFO;
    mPlatform.SetEnabled(true);
    mPlatform.SetLogLevel(LTDL_INFO);
  }

  Sandbox mBox;
  CLogger& mPlatform = CLogger::GetInstance();
  CZavoLoggerFactory mFactory;
};

// TraceLog's levels become CLogger's; debug lines pass only while the platform logger's level
// has no bit of its low 16 set.
TEST_F(LoggerTest, LevelsMapOntoThePlatformLogger) {
  struct Case {
    int traceLogLevel;
    int32_t platformLevel;
    bool written;
    int32_t level;
  } cases[] = {
      {TLogLevel::ZV_ERROR, LTDL_INFO, true, LTDL_ERROR},
      {TLogLevel::ZV_INFO, LTDL_INFO, true, LTDL_INFO},
      {TLogLevel::ZV_DEBUG, LTDL_INFO, false, 0},
      {TLogLevel::ZV_DEBUG, 0, true, LTDL_DEBUG},
      {TLogLevel::ZV_DEBUG, 0x10000, true, LTDL_DEBUG},  // high bits do not count
      {TLogLevel::ZV_DEBUG, 0x10001, false, 0},
      {TLogLevel::ZV_NO_LOGGING, LTDL_INFO, true, LTDL_INFO},  // any other level: information
      {42, LTDL_INFO, true, LTDL_INFO},
  };
  CZavoLogger logger;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.traceLogLevel << " at " << c.platformLevel);
    mPlatform.SetLogLevel(c.platformLevel);
    CLogCapture capture;
    logger.Trace(c.traceLogLevel, u"Behavior Mgr", u"ZavoShutdown notification");
    std::vector<SLogLine> want;
    if (c.written) want.push_back(Line(10, kLogger, 1, c.level, 0, u"ZavoShutdown notification|"));
    EXPECT_EQ(capture.Lines(), want);
  }
}

TEST_F(LoggerTest, NothingWhileThePlatformLoggerIsDisabled) {
  mPlatform.SetEnabled(false);
  CLogCapture capture;
  CZavoLogger().Trace(TLogLevel::ZV_ERROR, u"Behavior Mgr", u"lost");
  EXPECT_TRUE(capture.Lines().empty());
}

// DisableLog stops the statistics library's lines at their source; EnableLog brings back
// errors and information but not debug lines.
TEST_F(LoggerTest, EnableAndDisableThroughTraceLog) {
  mPlatform.SetLogLevel(0);  // the platform would write debug lines
  Log::SetLogger(&mFactory);
  CLogCapture capture;

  mFactory.DisableLog();
  EXPECT_EQ(Log::mLevel, TLogLevel::ZV_NO_LOGGING);
  Log::Err(u"Behavior Mgr", u"e1");
  Log::Info(u"Behavior Mgr", u"i1");
  EXPECT_TRUE(capture.Lines().empty());

  mFactory.EnableLog();
  EXPECT_EQ(Log::mLevel, TLogLevel::ZV_INFO);
  Log::Err(u"Behavior Mgr", u"e2");
  Log::Info(u"Behavior Mgr", u"i2");
  Log::Debug(u"Behavior Mgr", u"d2");
  const std::vector<SLogLine> want = {
      Line(10, kLogger, 1, LTDL_ERROR, 0, u"e2|"),
      Line(10, kLogger, 1, LTDL_INFO, 0, u"i2|"),
  };
  EXPECT_EQ(capture.Lines(), want);
}

TEST_F(LoggerTest, FactoryKeepsOneObserver) {
  RecordingObserver first, second;
  {
    CZavoLoggerFactory factory;
    SPtr<zvlogger::LogLevelChangeObserverItf> held(&first);
    zvlogger::LoggerItf* logger = factory.CreateLogger(held);
    ASSERT_NE(dynamic_cast<CZavoLogger*>(logger), nullptr);
    EXPECT_EQ(first.RefCount(), 2);
    factory.ReleaseLogger(logger);
    EXPECT_EQ(logger, nullptr);

    SPtr<zvlogger::LogLevelChangeObserverItf> next(&second);
    logger = factory.CreateLogger(next);
    factory.ReleaseLogger(logger);
    EXPECT_EQ(first.RefCount(), 1);  // the one before is given back
    EXPECT_EQ(second.RefCount(), 2);

    factory.DisableLog();
    factory.EnableLog();
    held = nullptr;
    next = nullptr;
  }
  EXPECT_EQ(first.RefCount(), 0);
  EXPECT_EQ(second.RefCount(), 0);  // the factory's destructor released it
  EXPECT_TRUE(first.Levels().empty());
  EXPECT_EQ(second.Levels(), (std::vector<int>{TLogLevel::ZV_NO_LOGGING, TLogLevel::ZV_INFO}));
}

TEST_F(LoggerTest, FactoryWithoutObserverOrLoggerOnlyTraces) {
  CZavoLoggerFactory factory;
  zvlogger::LoggerItf* none = nullptr;
  CLogCapture capture;
  factory.EnableLog();
  factory.DisableLog();
  factory.ReleaseLogger(none);
  const std::vector<SLogLine> want = {
      Line(10, kFactory, 3, LTDL_ERROR, 1236),
      Line(10, kFactory, 4, LTDL_ERROR, 1237),
      Line(10, kFactory, 2, LTDL_ERROR, 1235),
  };
  EXPECT_EQ(capture.Lines(), want);
  EXPECT_EQ(Log::mLevel, TLogLevel::ZV_INFO);
}

}  // namespace
