/*
 * Tests ParseScenario on whole scenario texts: each command with its arguments and defaults, times
 * absolute and relative, and the report added at the end. Bad texts must throw ScenarioError with
 * the line number, the line as written and the expectation. Further cases cover the step limit,
 * the parts split by restart, the rules for report and update, and ParseMac alone.
 */
#include "scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace zavosim {
namespace {

// Each of the fifteen commands appears here at least once, with comment and blank lines that still
// count toward line numbers.
TEST(ScenarioTest, ReadsEveryCommandWithItsArgumentsAndDefaults) {
  const Scenario s = ParseScenario(
      "# a comment line\n"
      "\n"
      "07:30:00 wifi rx=10 tx=20 cell-rx=30 cell-tx=40 mode=1 connected=1 "
      "ap=4711/00-11-22-33-44-c5/adhoc   # trailing comment\n"
      "+5 internet tx=7 ap=12/0a:1b:2c:3d:4e:5f\n"
      "+0.25 disconnect shutdown=1\n"
      "+1 sync-time offset=-1500\n"
      "+1 cnr id=-9223372036854775808\n"
      "+1 cnu id=+42\n"
      "+1 devices count=2147483647\n"
      "+1 device-filter mac=00-11-22-33-44-C5\n"
      "+1 bandwidth bps=2500000\n"
      "+1 premium-failure cnr=5 spot=\"Caf\xC3\xA9 \\\"Central\\\"\" reason=3\n"
      "+1 premium-success cnr=5 spot=plain#word\n"
      "+1 lan up\n"
      "+1 update\n"
      "+1 restart\n"
      "08:00:00 wifi\n"
      "08:00:00 report\n");
  // Sixteen command lines give sixteen steps; none is added because the text ends with a report.
  ASSERT_EQ(s.steps.size(), 16u);
  EXPECT_EQ(s.parts, 2);

  const Step& wifi = s.steps[0];
  EXPECT_EQ(wifi.line, 3);
  EXPECT_EQ(wifi.op, Op::kWifi);
  // 07:30:00 is 27000 s, so 27000000 ms.
  EXPECT_EQ(wifi.timeMs, (7 * 3600 + 30 * 60) * 1000);
  EXPECT_EQ(wifi.Int("rx"), 10);
  EXPECT_EQ(wifi.Int("cell-tx"), 40);
  EXPECT_EQ(wifi.Int("mode"), 1);
  EXPECT_TRUE(wifi.Flag("connected"));
  ASSERT_TRUE(wifi.Ap("ap"));
  EXPECT_EQ(*wifi.Ap("ap"), (AccessPoint{4711, {0x00, 0x11, 0x22, 0x33, 0x44, 0xC5}, true}));

  const Step& internet = s.steps[1];
  EXPECT_EQ(internet.timeMs, wifi.timeMs + 5000);
  EXPECT_EQ(internet.Int("rx"), 0);  // left out: its default
  EXPECT_EQ(internet.Int("tx"), 7);
  EXPECT_EQ(*internet.Ap("ap"), (AccessPoint{12, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}, false}));

  const Step& disconnect = s.steps[2];
  // A fractional "+0.25" adds 250 ms; "+1.2345" is refused below.
  EXPECT_EQ(disconnect.timeMs, internet.timeMs + 250);
  // An ap left out is an empty optional, not an access point with zeros.
  EXPECT_FALSE(disconnect.Ap("ap"));
  EXPECT_TRUE(disconnect.Flag("shutdown"));

  EXPECT_EQ(s.steps[3].Int("offset"), -1500);
  // The most negative 64-bit value is read exactly, and "+42" takes a sign.
  EXPECT_EQ(s.steps[4].Int("id"), INT64_MIN);
  EXPECT_EQ(s.steps[5].Int("id"), 42);
  EXPECT_EQ(s.steps[6].Int("count"), 2147483647);
  EXPECT_EQ(s.steps[7].MacArg("mac")[5], 0xC5);
  // A quoted text keeps its UTF-8 bytes and turns \" into a quote.
  EXPECT_EQ(s.steps[9].Text("spot"), "Caf\xC3\xA9 \"Central\"");
  EXPECT_EQ(s.steps[9].Int("reason"), 3);
  // A '#' inside a value is kept and starts no comment, and the step's text holds only the command
  // as written.
  EXPECT_EQ(s.steps[10].Text("spot"), "plain#word");
  EXPECT_EQ(s.steps[10].text, "+1 premium-success cnr=5 spot=plain#word");
  // "lan up" sets the state flag.
  EXPECT_TRUE(s.steps[11].Flag("state"));

  // restart begins the second part; the report belongs to it and is the first one
  EXPECT_EQ(s.steps[12].part, 0);
  EXPECT_EQ(s.steps[13].op, Op::kRestart);
  EXPECT_EQ(s.steps[13].part, 1);
  EXPECT_EQ(s.steps[15].part, 1);
  EXPECT_EQ(s.steps[15].reportId, 1);
  EXPECT_EQ(s.steps[15].line, 18);
}

// The last step is at 07:20:00, so the added report lands at 26401 s, and its id is 2 because the
// 07:10 report took 1.
TEST(ScenarioTest, AScenarioWithoutAFinalReportGetsOneASecondLater) {
  const Scenario s = ParseScenario("07:00:00 wifi\n07:10:00 report\n07:20:00 internet\n");
  ASSERT_EQ(s.steps.size(), 4u);
  const Step& added = s.steps.back();
  EXPECT_EQ(added.op, Op::kReport);
  EXPECT_EQ(added.line, 0);
  EXPECT_EQ(added.timeMs, (7 * 3600 + 20 * 60 + 1) * 1000);
  EXPECT_EQ(added.reportId, 2);
  // one that ends with its report gets none
  EXPECT_EQ(ParseScenario("07:00:00 wifi\n+1 report").steps.size(), 2u);
}

TEST(ScenarioTest, RelativeTimesGoOnPastMidnight) {
  // 23:59:59 plus 2 s is 86401 s, past midnight without wrapping, and the next day follows.
  const Scenario s = ParseScenario("23:59:59 wifi\n+2 internet\n+86400 disconnect\n");
  EXPECT_EQ(s.steps[1].timeMs, (24 * 3600 + 1) * 1000);
  EXPECT_EQ(s.steps[2].timeMs, (2 * 24 * 3600 + 1) * 1000);
}

TEST(ScenarioTest, AnUpdateBeforeTheFirstStartNeedsNoRestart) {
  // An update before any start shows at the first start, so only an update after a start needs a
  // restart.
  EXPECT_EQ(ParseScenario("07:00:00 update\n07:00:01 wifi\n").parts, 1);
  EXPECT_EQ(ParseScenario("07:00:00 wifi\n+1 update\n+1 restart\n+1 wifi\n").parts, 2);
}

struct BadCase {
  const char* text;
  int line;
  // A substring searched in the error's expectation.
  const char* expected;  // a part of the message
};

// Among the rules checked: times never go back, arguments come in their fixed order at most once,
// numbers fit their width, a report needs a started facade in its part, and an update needs a
// later start.
TEST(ScenarioTest, BadLinesAreRefusedWithTheirNumberTheLineAndWhatWasExpected) {
  const BadCase cases[] = {
      {"07:00:00 wifi\nwifi rx=1\n", 2, "a time: HH:MM:SS"},
      {"7:00 wifi\n", 1, "a time"},
      {"24:00:00 wifi\n", 1, "a time"},
      {"07:60:00 wifi\n", 1, "a time"},
      {"+1.2345 wifi\n", 1, "a time"},
      {"+ wifi\n", 1, "a time"},
      {"+8640001 wifi\n", 1, "a time"},  // more than 100 days at once
      {"08:00:00 wifi\n07:00:00 internet\n", 2, "not before the previous step's 08:00:00"},
      {"07:00:00\n", 1, "a command: wifi, internet, disconnect"},
      {"07:00:00 wify\n", 1, "a command: wifi"},
      {"07:00:00 wifi rx=1 rx=2\n", 1, "in this order, each once: wifi [rx=N]"},
      {"07:00:00 wifi tx=1 rx=2\n", 1, "in this order"},
      {"07:00:00 wifi speed=1\n", 1, "arguments of wifi [rx=N]"},
      {"07:00:00 wifi rx\n", 1, "wifi [rx=N]"},
      {"07:00:00 wifi rx=12k\n", 1, "rx=N, a whole number (64 bits)"},
      {"07:00:00 wifi rx=99999999999999999999\n", 1, "rx=N"},
      {"07:00:00 wifi mode=2\n", 1, "mode=0 or mode=1"},
      {"07:00:00 wifi ap=4711\n", 1, "ap=CNR/MAC or CNR/MAC/adhoc"},
      {"07:00:00 wifi ap=4711/00-11-22-33-44\n", 1, "ap=CNR/MAC"},
      {"07:00:00 wifi ap=4711/00-11-22-33-44-C5/mesh\n", 1, "ap=CNR/MAC"},
      {"07:00:00 wifi\n+1 devices count=2147483648\n", 2, "count=N, a whole number (32 bits)"},
      {"07:00:00 wifi\n+1 device-filter mac=00-11-22-33-44-G5\n", 2, "mac=MAC"},
      {"07:00:00 wifi\n+1 cnr\n", 2, "an argument id=N: cnr id=N"},
      {"07:00:00 wifi\n+1 premium-success cnr=1 spot=\"open\n", 2, "a closing \""},
      {"07:00:00 wifi\n+1 premium-success cnr=1 spot=a\"b\"\n", 2, "spot=TEXT"},
      {"07:00:00 wifi\n+1 lan sideways\n", 2, "lan up or lan down"},
      {"07:00:00 wifi\n+1 report now\n", 2, "nothing after report"},
      // The facade drops the acknowledgement until it has started.
      {"07:00:00 report\n", 1, "a wifi line before the report"},
      {"07:00:00 wifi\n+1 restart\n+1 report\n", 3, "a wifi line before the report"},
      {"07:00:00 wifi\n+1 restart\n", 2, "a wifi line after the last restart"},
      // An update shows at the next start only.
      {"07:00:00 wifi\n+1 update\n+1 report\n", 2, "a start after the update"},
      {"07:00:00 wifi\n+1 update\n+1 restart\n+1 internet\n", 2, "a start after the update"},
      {"# nothing but comments\n\n", 3, "at least one step"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseScenario(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(e.Expected().find(c.expected), std::string::npos) << e.Expected();
      // the message shows the line as written
      if (c.line > 0 && e.Line() > 0) {
        std::string line = c.text;
        // Drops the lines before the failing one, then cuts at its newline, to get that line as
        // written.
        for (int i = 1; i < c.line; ++i) line = line.substr(line.find('\n') + 1);
        line = line.substr(0, line.find('\n'));
        EXPECT_EQ(e.Text(), line);
      }
    }
  }
}

// 100000 written steps plus the added report make 100001; writing the report instead makes 100001
// written steps, refused at that line.
TEST(ScenarioTest, AScenarioHoldsAtMost100000Steps) {
  std::string text = "00:00:00 wifi\n";
  for (int i = 1; i < 100000; ++i) text += "+1 cnu id=1\n";
  EXPECT_EQ(ParseScenario(text).steps.size(), 100001u);  // with the report added at the end
  text += "+1 report\n";
  try {
    ParseScenario(text);
    ADD_FAILURE() << "accepted";
  } catch (const ScenarioError& e) {
    EXPECT_EQ(e.Line(), 100001);
    EXPECT_EQ(e.Expected(), "at most 100000 steps");
  }
}

TEST(ScenarioTest, MacAddressesNeedSixHexPairs) {
  Mac mac{};
  // Either ':' or '-' separates the pairs and hex digits may be lower case; a missing, extra or
  // misplaced separator, '_', a sign or a blank inside a pair is refused.
  EXPECT_TRUE(ParseMac("00:11:22:33:44:c5", mac));
  EXPECT_EQ(mac, (Mac{0x00, 0x11, 0x22, 0x33, 0x44, 0xC5}));
  for (const char* bad : {"", "00-11-22-33-44", "00-11-22-33-44-C5-", "0-011-22-33-44-C5",
                          "00_11_22_33_44_C5", "+0-11-22-33-44-C5", "00-11-22-33-44-C "}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseMac(bad, mac));
  }
}

}  // namespace
}  // namespace zavosim
