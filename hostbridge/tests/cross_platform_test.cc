// The process-wide facade, each case in a probe process of its own (hostbridge_probe), so
// that every case meets a facade that is built for it and destroyed when its process ends.
#include <diskio/file_globals.h>
#include <hostbridge/hostbridge.h>
#include <oslayer/file_opers.h>
#include <oslayer/settings_store.h>
#include <tasking/threads_globals.h>
#include <toolbox/global_toolbox.h>
#include <tracelog/log.h>

#include <algorithm>
#include <set>

#include "support/hostbridge_testing.h"
#include "support/installed_services.h"
#include "support/probe_process.h"

namespace {

using contracts_testing::Sandbox;
using hostbridge_testing::InstalledServices;
using hostbridge_testing::ProbeProcess;
using hostbridge_testing::RunProbe;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// The probe's text of a trace line.
std::string LineText(int module, int unit, int site, int level, int message,
                     const std::string& fields = "") {
  return "line " + std::to_string(module) + " " + std::to_string(unit) + " " +
         std::to_string(site) + " " + std::to_string(level) + " " + std::to_string(message) + " " +
         fields;
}

// A line of the statistics manager, whose call sites follow the message numbers (all but the
// install folder's refusal, 1374, which comes first).
std::string Line407(int level, int message, const std::string& fields = "") {
  return LineText(0, 407, message - 1258, level, message, fields);
}

Lines Only(const Lines& lines, const std::string& prefix) {
  Lines out;
  for (const std::string& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

// The entry lines of the steps: the notifications sent, in order.
Lines Steps(const Lines& lines) {
  static const std::set<int> entries = {1314, 1319, 1323, 1327, 1331, 1336, 1340, 1344, 1348, 1352};
  Lines out;
  for (const std::string& l : Only(lines, "line 0 407 ")) {
    int site, level, message;
    if (std::sscanf(l.c_str(), "line 0 407 %d %d %d", &site, &level, &message) == 3 &&
        entries.count(message)) {
      out.push_back(l);
    }
  }
  return out;
}

class CrossPlatformTest : public testing::Test {
 protected:
  std::vector<std::string> Commands(std::initializer_list<std::string> more) {
    std::vector<std::string> commands = {"net", mNet.string()};
    commands.insert(commands.end(), more);
    return commands;
  }

  Sandbox mBox;
  fs::path mNet = mBox.Root() / "net";  // no wired network
  Lines mRun;
};

TEST_F(CrossPlatformTest, ConstructionInstallsTheThreeServices) {
  fs::create_directories(mNet);
  int exitCode = -1;
  const Lines out = RunProbe(Commands({"registries", "start", "registries", "lines"}), &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Only(out, "registries"), (Lines{"registries none none none",
                                            "registries CZavoFileFactory CZavoThreadFactory "
                                            "CZavoLogger"}));
  EXPECT_TRUE(Only(out, "line 10 400 ").empty());  // no construction error
}

TEST_F(CrossPlatformTest, DestructionUninstallsTheServices) {
  fs::create_directories(mNet);
  const Lines out = RunProbe(Commands({"at-exit", "start", "wifi"}));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(Only(out, "exit"), Lines{"exit none none none"});
  EXPECT_TRUE(Only(out, "line 10 400 ").empty());
}

// The first WiFiEvent sends ZavoStart, then ZavoVersionUpdate on the first start after an
// update, then ZavoStartsConnecting and ApStart.
TEST_F(CrossPlatformTest, FirstWiFiEventSendsItsNotificationsInOrder) {
  fs::create_directories(mNet);
  const std::string version = std::to_string(NGlobalToolbox::converVersionTo64bit());
  const Lines started = {
      Line407(3, 1314, "100|200|3|4|7|1|1|"),
      Line407(3, 1323, "1|"),
      Line407(3, 1327, "100|200|7|"),
  };
  const Lines afterUpdate = {
      Line407(3, 1314, "100|200|3|4|7|1|1|"),
      Line407(3, 1348, version + "|"),
      Line407(3, 1323, "1|"),
      Line407(3, 1327, "100|200|7|"),
  };
  // The first start ever is no update; the version it recorded makes the next start none too.
  EXPECT_EQ(Steps(RunProbe(Commands({"wifi", "lines"}))), started);
  EXPECT_EQ(Steps(RunProbe(Commands({"wifi", "lines"}))), started);
  ASSERT_TRUE(NSettingsStore::WriteValue(u"HKCU\\Software\\Vantor\\Zavo\\Client", u"LastVersion",
                                         u"0.9.0.0"));
  EXPECT_EQ(Steps(RunProbe(Commands({"wifi", "lines"}))), afterUpdate);
  EXPECT_EQ(Steps(RunProbe(Commands({"wifi", "lines"}))), started);
}

TEST_F(CrossPlatformTest, EventsBeforeTheFirstWiFiEventAreDropped) {
  fs::create_directories(mNet);
  const Lines out = RunProbe(Commands({"internet", "disconnect", "lines"}));
  EXPECT_EQ(Only(out, "line 0 407 "),
            (Lines{Line407(3, 1270, "300|400|"), Line407(2, 1271),
                   Line407(3, 1267, "500|600|7|8|0|"), Line407(2, 1268)}));
}

TEST_F(CrossPlatformTest, TerminateEndsTheStatisticsForGood) {
  fs::create_directories(mNet);
  const Lines out = RunProbe(
      Commands({"wifi", "lines", "terminate", "wifi", "internet", "report", "terminate", "lines"}));
  // Everything after the first Terminate is silent.
  const auto terminated = std::find(out.begin(), out.end(), "report 0 0 0");
  ASSERT_NE(terminated, out.end());
  EXPECT_EQ(std::count_if(terminated, out.end(),
                          [](const std::string& l) { return l.rfind("line ", 0) == 0; }),
            0);
  EXPECT_FALSE(Steps(Lines(out.begin(), terminated)).empty());
}

TEST_F(CrossPlatformTest, EnableAndDisableTheStatisticsLog) {
  fs::create_directories(mNet);
  const Lines out = RunProbe(Commands({"disable", "enable", "disable"}));
  EXPECT_EQ(out, (Lines{"level 0", "level 2", "level 0"}));
}

// One process at a time uses an install folder: a second one gets no behaviour manager and
// says why.
TEST_F(CrossPlatformTest, ASecondProcessOnTheInstallFolderIsRefused) {
  fs::create_directories(mNet);
  const std::string lockFile = (mBox.Home() / "behave.lock").string();
  const std::string refusal =
      LineText(0, 407, 1, 1, 1374, lockFile + "|in use by another process|");
  {
    InstalledServices services;
    CStatisticsManager holder;
    const Lines out = RunProbe(Commands({"start", "wifi", "lines"}));
    EXPECT_EQ(std::count(out.begin(), out.end(), refusal), 1) << testing::PrintToString(out);
    EXPECT_EQ(std::count(out.begin(), out.end(), Line407(1, 1317)), 1);  // no manager
  }
  const Lines out = RunProbe(Commands({"start", "lines"}));
  EXPECT_EQ(std::count(out.begin(), out.end(), refusal), 0);
}

TEST_F(CrossPlatformTest, TerminateGivesUpTheInstallFolder) {
  fs::create_directories(mNet);
  InstalledServices services;
  const std::string refusalPrefix = "line 0 407 1 1 1374 ";
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    bool refused;
  } cases[] = {
      {"running", Commands({"start", "wait"}), true},
      {"terminated", Commands({"start", "terminate", "wait"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeProcess probe(c.commands);
    ASSERT_TRUE(probe.Started());
    std::string ready;
    ASSERT_TRUE(probe.ReadLine(ready));
    ASSERT_EQ(ready, "ready");
    CLogCapture capture;
    { CStatisticsManager here; }
    const std::vector<SLogLine> lines = capture.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const SLogLine& l) { return l.message == 1374; }),
              c.refused ? 1 : 0);
    probe.Finish();
    EXPECT_EQ(probe.ExitCode(), 0);
  }
}

// The engine calls from four threads at once: nothing hangs, every login is stored once, and
// the report holds the start, the logins and the measurements of the connections.
TEST_F(CrossPlatformTest, FourThreadsThroughTheFacade) {
  fs::create_directories(mNet);
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  int exitCode = -1;
  const Lines out =
      RunProbe(Commands({"threads", std::to_string(kThreads), std::to_string(kRounds), "report"}),
               &exitCode);
  EXPECT_EQ(exitCode, 0);
  const Lines reports = Only(out, "report ");
  ASSERT_EQ(reports.size(), 1u);
  int filled = 0, measurements = 0, events = 0;
  ASSERT_EQ(std::sscanf(reports[0].c_str(), "report %d %d %d", &filled, &measurements, &events), 3);
  EXPECT_EQ(filled, 1);
  EXPECT_GE(measurements, 1);
  EXPECT_LE(measurements, kThreads * kRounds);

  std::multiset<long long> logins;
  int starts = 0, others = 0;
  for (const std::string& line : Only(out, "event ")) {
    int type = 0;
    long long cnr = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "event %d %lld", &type, &cnr), 2);
    if (type == 10) {
      logins.insert(cnr);
    } else if (type == 2) {
      ++starts;
    } else {
      ++others;
    }
  }
  std::multiset<long long> want;
  for (int t = 0; t < kThreads; ++t) {
    for (int r = 0; r < kRounds; ++r) want.insert(t * 1000 + r);
  }
  EXPECT_EQ(logins, want);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(events, starts + static_cast<int>(logins.size()));
}

// After DisableLog the statistics library writes nothing; after EnableLog its error and
// information lines (unit 403) reach the log again, its debug lines do not.
TEST_F(CrossPlatformTest, WhatReachesTheLog) {
  fs::create_directories(mNet);
  mBox.Unset("ZAVO_LOG_LEVEL");
  const Lines out = RunProbe(Commands(
      {"start", "wifi", "lines", "disable", "internet", "lines", "enable", "disconnect", "lines"}));
  std::vector<Lines> parts(1);
  for (const std::string& line : out) {
    if (line == "end lines") {
      parts.emplace_back();
    } else if (line.rfind("line 10 403 ", 0) == 0) {
      parts.back().push_back(line);
    }
  }
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_TRUE(parts[1].empty()) << testing::PrintToString(parts[1]);
  ASSERT_FALSE(parts[2].empty());
  for (const std::string& line : parts[2]) {
    EXPECT_TRUE(line.rfind("line 10 403 1 3 0 ", 0) == 0 ||
                line.rfind("line 10 403 1 1 0 ", 0) == 0)
        << line;
  }
  EXPECT_NE(std::find_if(parts[2].begin(), parts[2].end(),
                         [](const std::string& l) {
                           return l.find("TrafficWiFi notification") != std::string::npos;
                         }),
            parts[2].end());
}

}  // namespace
