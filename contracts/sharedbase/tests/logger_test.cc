/*
 * Tests CLogger, the process-wide logger: level gating, the enabled switch, the file's location
 * and line format, settings and environment overrides, nested CLogCapture objects, and concurrent
 * use. Each test runs inside its own Sandbox; SetUp removes ZAVO_LOG_LEVEL and calls Reload so the
 * logger reads that sandbox's folders and settings. TearDown puts the enabled flag and the INFO
 * level back, because the singleton survives from one test to the next. CLogCapture gathers
 * SLogLine records for lines written while it exists, and the file checks read what LogTrace wrote
 * to Logs/zavo.log under the sandbox home.
 */
#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <oslayer/file_opers.h>
#include <oslayer/settings_store.h>
#include <sharedbase/logger.h>
#include <sharedbase/shared_base_exports.h>

#include <cctype>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Found by GoogleTest next to SLogLine, so failures show the lines.
void PrintTo(const SLogLine& l, std::ostream* os) {
  *os << "{" << l.module << "," << l.unit << "," << l.site << "," << l.level << "," << l.message
      << ",\"" << l.fields.ToUtf8() << "\"}";
}

namespace {

using contracts_testing::Sandbox;

// Builds the expected record for comparison with capture.Lines(), which relies on SLogLine's
// operator==.
SLogLine Line(int32_t module, int32_t unit, int32_t site, int32_t level, int32_t message,
              const char16_t* fields) {
  SLogLine line;
  line.module = module, line.unit = unit, line.site = site, line.level = level;
  line.message = message, line.fields = fields;
  return line;
}

class LoggerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Unset must come before Reload, or a ZAVO_LOG_LEVEL left in the environment would override
    // the level Reload reads.
    mBox.Unset("ZAVO_LOG_LEVEL");
    mLogger.Reload();  // the sandbox's folders and settings
  }
  void TearDown() override {
    // The logger is a singleton, so without this a disabled or raised level would carry into the
    // next test.
    mLogger.SetEnabled(true);
    mLogger.SetLogLevel(LTDL_INFO);
  }
  Sandbox mBox;
  // A reference, not a copy: every test acts on the one shared instance.
  CLogger& mLogger = CLogger::GetInstance();
};

TEST_F(LoggerTest, IsOneProcessWideObject) { EXPECT_EQ(&CLogger::GetInstance(), &mLogger); }

TEST_F(LoggerTest, CaptureRecordsEachLineExactly) {
  CLogCapture capture;
  // LTM_CROSS_PLATFORM is recorded as module 10 and LTDL_ERROR as level 1, as the first expected
  // line shows; fields holds the format filled with the arguments.
  EXPECT_TRUE(mLogger.LogTrace(LTM_CROSS_PLATFORM, 400, 3, LTDL_ERROR, 1210, u"%s|%d|",
                               CZavoString(u"pipe"), 7));
  EXPECT_TRUE(mLogger.LogTrace(0, 438, 21, 3, 1812, u"%s|%d|%d|", u"pipe", 7, 3));
  // %I64d takes 64-bit arguments, so 1 << 33 prints as 8589934592; the bools print as 1 and 0
  // through %d.
  EXPECT_TRUE(mLogger.LogTrace(0, 407, 1, 3, 1262, u"%I64d|%I64d|%I64d|%I64d|%d|%d|",
                               int64_t{1} << 33, int64_t{2}, int64_t{3}, int64_t{4}, true, false));
  // An empty format still yields a line, with empty fields.
  EXPECT_TRUE(mLogger.LogTrace(0, 438, 11, 1, 1768, u""));
  const std::vector<SLogLine> want = {
      Line(10, 400, 3, 1, 1210, u"pipe|7|"),
      Line(0, 438, 21, 3, 1812, u"pipe|7|3|"),
      Line(0, 407, 1, 3, 1262, u"8589934592|2|3|4|1|0|"),
      Line(0, 438, 11, 1, 1768, u""),
  };
  EXPECT_EQ(capture.Lines(), want);
  capture.Clear();
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(LoggerTest, LevelGating) {
  // Each case sets a raw level and lists which of the four message levels LogTrace accepts;
  // 0x70003 and 0x0001FFFF accept the same set as LTDL_INFO.
  struct Case {
    int32_t configured;
    bool debug, info, warning, error;
  } cases[] = {
      {0, true, true, true, true},
      {0x10000, true, true, true, true},  // only the low 16 bits rank
      {LTDL_INFO, false, true, true, true},
      {0x70003, false, true, true, true},
      {LTDL_WARNING, false, false, true, true},
      {LTDL_ERROR, false, false, false, true},
      {0x0001FFFF, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    mLogger.SetLogLevel(c.configured);
    // GetLogLevel returns the raw value that was set, upper bits included.
    EXPECT_EQ(mLogger.GetLogLevel(), c.configured);
    // The caller's own rule for debug lines: the low 16 bits are 0.
    EXPECT_EQ((mLogger.GetLogLevel() & 0xFFFF) == 0, c.debug);
    CLogCapture capture;
    EXPECT_EQ(mLogger.LogTrace(10, 403, 1, LTDL_DEBUG, 0, u"%s|", u"d"), c.debug);
    EXPECT_EQ(mLogger.LogTrace(10, 403, 2, LTDL_INFO, 0, u"%s|", u"i"), c.info);
    EXPECT_EQ(mLogger.LogTrace(10, 403, 3, LTDL_WARNING, 0, u"%s|", u"w"), c.warning);
    EXPECT_EQ(mLogger.LogTrace(10, 403, 4, LTDL_ERROR, 0, u"%s|", u"e"), c.error);
    // size_t{c.debug} turns each bool into 0 or 1, so the capture must hold exactly one line per
    // accepted call and none for a refused one.
    EXPECT_EQ(capture.Lines().size(), size_t{c.debug} + c.info + c.warning + c.error);
  }
}

TEST_F(LoggerTest, DisabledWritesNothing) {
  CLogCapture capture;
  mLogger.SetEnabled(false);
  EXPECT_FALSE(mLogger.IsEnabled());
  // A disabled logger refuses even an error-level line.
  EXPECT_FALSE(mLogger.LogTrace(10, 400, 1, LTDL_ERROR, 1208, u""));
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(LoggerTest, LinesGoToTheRotatingFileInTheLogFolder) {
  // The path is built two ways, through the library's path helpers and from the sandbox home, so
  // the log folder resolves under the sandbox.
  EXPECT_EQ(mLogger.GetLogFilePath(),
            NFileOpers::CombinePath(NFileOpers::GetFullPath(NSharedBaseExports::LOGS_FOLDER_NAME),
                                    u"zavo.log"));
  EXPECT_EQ(mLogger.GetLogFilePath().ToUtf8(), (mBox.Home() / "Logs" / "zavo.log").string());
  ASSERT_TRUE(mLogger.LogTrace(10, 400, 3, LTDL_ERROR, 1210, u"%s|%d|", u"caf\u00E9", -1));
  ASSERT_TRUE(mLogger.LogTrace(0, 438, 21, LTDL_INFO, 1812, u"%s|", u"x"));
  // Read right after LogTrace returns, so both lines must already be in the file.
  const std::string text = contracts_testing::ReadAll(mBox.Home() / "Logs" / "zavo.log");
  // Each line: "YYYY-MM-DD hh:mm:ss.mmm " and then the fixed part.
  const std::vector<std::string> want = {"ERROR 10 400 3 1210 caf\xC3\xA9|-1|",
                                         "INFO 0 438 21 1812 x|"};
  std::vector<std::string> lines;
  // Splits on LF only; a trailing fragment without a newline is never collected, so every line
  // must end with LF to be counted.
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), want.size()) << text;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // More than 24 characters guarantees text follows the timestamp.
    ASSERT_GT(lines[i].size(), 24u);
    const std::string time = lines[i].substr(0, 24);
    for (size_t k = 0; k < time.size(); ++k) {
      // The shape string gives each of the 24 positions: d for any digit, otherwise the exact
      // character.
      const char shape = "dddd-dd-dd dd:dd:dd.ddd "[k];
      EXPECT_TRUE(shape == 'd' ? std::isdigit(static_cast<unsigned char>(time[k])) != 0
                               : time[k] == shape);
    }
    // After the timestamp come the level name, module, unit, site and message, then the fields
    // with the non-ASCII character written as UTF-8.
    EXPECT_EQ(lines[i].substr(24), want[i]);
  }
}

TEST_F(LoggerTest, EnabledAndLevelComeFromSettingsAndEnvironment) {
  const CZavoString key(u"HKCU\\Software\\Vantor\\Zavo\\Logger");
  // The level is stored as text with a 0x prefix and read as hexadecimal: 0x10002.
  ASSERT_TRUE(NSettingsStore::WriteValue(key, u"Level", u"0x10002"));
  mLogger.Reload();
  EXPECT_TRUE(mLogger.IsEnabled());
  EXPECT_EQ(mLogger.GetLogLevel(), 0x10002);

  // Enabled 0 turns logging off without touching the level.
  ASSERT_TRUE(NSettingsStore::WriteValue(key, u"Enabled", u"0"));
  mLogger.Reload();
  EXPECT_FALSE(mLogger.IsEnabled());

  ASSERT_TRUE(NSettingsStore::WriteValue(key, u"Enabled", u"1"));
  // The environment overrides the settings: debug maps to LTDL_DEBUG, and off disables logging.
  mBox.Set("ZAVO_LOG_LEVEL", "debug");
  mLogger.Reload();
  EXPECT_TRUE(mLogger.IsEnabled());
  EXPECT_EQ(mLogger.GetLogLevel(), LTDL_DEBUG);
  mBox.Set("ZAVO_LOG_LEVEL", "off");
  mLogger.Reload();
  EXPECT_FALSE(mLogger.IsEnabled());
  // 010 reads as decimal 10, not octal 8.
  mBox.Set("ZAVO_LOG_LEVEL", "010");
  mLogger.Reload();
  EXPECT_EQ(mLogger.GetLogLevel(), 10);
  mBox.Set("ZAVO_LOG_LEVEL", "nonsense");  // ignored: the settings' level stays
  mLogger.Reload();
  EXPECT_EQ(mLogger.GetLogLevel(), 0x10002);

  // The machine tree answers when the user tree is silent.
  mBox.Unset("ZAVO_LOG_LEVEL");
  ASSERT_TRUE(NSettingsStore::DeleteValue(key, u"Level"));
  // Only the HKLM path still holds a Level, and its 1 is what the next check sees as LTDL_ERROR.
  ASSERT_TRUE(NSettingsStore::WriteValue(u"HKLM\\Software\\Vantor\\Zavo\\Logger", u"Level", u"1"));
  mLogger.Reload();
  EXPECT_EQ(mLogger.GetLogLevel(), LTDL_ERROR);
}

TEST_F(LoggerTest, NoLogFolderStillReachesTheCapture) {
  // A file where the log folder should be.
  contracts_testing::WriteAll(mBox.Home() / "Logs", "not a folder");
  // Reload after the file exists, so the logger's folder path names a file; LogTrace must still
  // return true and feed the capture.
  mLogger.Reload();
  CLogCapture capture;
  EXPECT_TRUE(mLogger.LogTrace(10, 400, 1, LTDL_ERROR, 1208, u""));
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(LoggerTest, CapturesNest) {
  CLogCapture outer;
  {
    CLogCapture inner;
    mLogger.LogTrace(0, 1, 1, LTDL_ERROR, 1, u"");
    // Only the innermost capture receives lines while it exists, so outer never sees site 1.
    EXPECT_EQ(inner.Lines().size(), 1u);
  }
  mLogger.LogTrace(0, 1, 2, LTDL_ERROR, 1, u"");
  ASSERT_EQ(outer.Lines().size(), 1u);
  // Once inner is destroyed, lines go to outer again, so site 2 is all it holds.
  EXPECT_EQ(outer.Lines()[0].site, 2);
}

// The engine traces from any thread while the host bridge turns the log on and off: every line
// of every thread arrives once and whole, in the capture and in the file.
TEST_F(LoggerTest, LinesFromSeveralThreadsArriveWhole) {
  CLogCapture capture;
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread logs under its own site t, so site plus fields identify every line.
    threads.emplace_back([this, t] {
      for (int i = 0; i < kLines; ++i) {
        mLogger.LogTrace(0, 407, t, LTDL_INFO, 1262, u"%d|%d|", t, i);
      }
    });
  }
  // A fifth thread keeps setting enabled and INFO and reloads every tenth turn, all while the
  // writers run; none of it may drop or split a line.
  threads.emplace_back([this] {
    for (int i = 0; i < 50; ++i) {
      mLogger.SetEnabled(true);
      mLogger.SetLogLevel(LTDL_INFO);
      if (i % 10 == 0) mLogger.Reload();
    }
  });
  for (std::thread& thread : threads) thread.join();

  // The set removes duplicates, so equal size and line count mean each line arrived exactly once.
  std::set<std::pair<int32_t, std::u16string>> seen;
  for (const SLogLine& line : capture.Lines()) seen.insert({line.site, line.fields.Str()});
  EXPECT_EQ(capture.Lines().size(), static_cast<size_t>(kThreads * kLines));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));

  const std::string text = contracts_testing::ReadAll(mBox.Home() / "Logs" / "zavo.log");
  std::set<std::string> inFile;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    // Lines of 24 characters or fewer are skipped; the rest after the timestamp is kept whole, so
    // a line mixed with another thread's text would match nothing.
    if (end - at > 24) inFile.insert(text.substr(at + 24, end - at - 24));
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kLines; ++i) {
      const std::string want = "INFO 0 407 " + std::to_string(t) + " 1262 " + std::to_string(t) +
                               "|" + std::to_string(i) + "|";
      // Each expected text must appear exactly once, so a torn or lost line shows up as a count of
      // 0.
      ASSERT_EQ(inFile.count(want), 1u) << want;
    }
  }
}

}  // namespace
