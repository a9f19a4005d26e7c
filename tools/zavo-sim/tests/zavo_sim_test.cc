// zavo-sim as a user runs it: the built-in day, folders, files, failures and bad input.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_support.h"

namespace {

using zavosim_testing::Count;
using zavosim_testing::Folders;
using zavosim_testing::RunResult;

// Path of the program under test, set by the build.
const std::string kSim = ZAVO_SIM_PROGRAM;

// A loopback port that nothing listens on (bound once, then released).
int ClosedPort() {
  // Binds to port 0 on loopback so the system picks a free port, reads which one it was, and
  // closes the socket; nothing listens there afterwards unless another process takes the port in
  // between.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  // The port comes back in network byte order.
  return ntohs(address.sin_port);
}

// Reads the whole file unchanged; a file that cannot be opened gives an empty string.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One connection that stores a measurement, with the start event before it.
const char* kOneConnection =
    "08:00:00 wifi mode=0 connected=1 ap=4711/00-11-22-33-44-C5\n"
    "+5 internet rx=1000 tx=100 ap=4711/00-11-22-33-44-C5\n"
    "09:00:00 disconnect rx=50000 tx=4000 ap=4711/00-11-22-33-44-C5\n";

TEST(ZavoSimTest, TheBuiltInDayRunsTheWholeRoadInTemporaryFolders) {
  Folders f;
  // setFolders=false lets the program choose its own folders, which it reports as "(temporary)"
  // four times and removes at the end.
  const RunResult run = f.Program(kSim, {"--date", "2026-03-02"}, /*setFolders=*/false);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(Count(run.output, "(temporary)"), 4) << run.output;
  EXPECT_NE(run.output.find("2 processes"), std::string::npos);
  // the LAN period aborts its measurement; the restart after the update shows at the start
  EXPECT_NE(run.output.find("AbortCurrentMeasurement"), std::string::npos);
  EXPECT_NE(run.output.find("ZavoStart, ZavoVersionUpdate, ZavoStartsConnecting, ApStart"),
            std::string::npos);
  EXPECT_NE(run.output.find("5 measurements:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("6 events:"), std::string::npos);
  EXPECT_NE(run.output.find("6 version update"), std::string::npos);
  EXPECT_NE(run.output.find("2026-03-02 07:30:05"), std::string::npos);
  EXPECT_NE(run.output.find("test endpoint: reportBehavior 1: received 5 measurements and 6 "
                            "events, answered status 0"),
            std::string::npos);
  EXPECT_NE(run.output.find("report #1 accepted: reply 1, status 0"), std::string::npos);
  EXPECT_NE(run.output.find("store afterwards: empty"), std::string::npos);
  // Its temporary folders are gone, and nothing else was touched.
  EXPECT_TRUE(std::filesystem::is_empty(f.Tmp()));
  EXPECT_TRUE(std::filesystem::is_empty(f.Home()));
  EXPECT_TRUE(std::filesystem::is_empty(f.Machine()));
}

TEST(ZavoSimTest, TheEnvironmentsFoldersAreUsedAndTheCallIsKeptForHesdump) {
  Folders f;
  const auto scenario = f.Write("one.scenario", kOneConnection);
  const auto call = f.Work() / "call.bin";
  // With the folders given through the environment, nothing is temporary; --out keeps the encoded
  // call for hesdump.
  const RunResult run = f.Program(kSim, {"--scenario", scenario.string(), "--max-items", "50", "--out",
                                   call.string(), "--date", "2026-03-02"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(Count(run.output, "(temporary)"), 0) << run.output;
  EXPECT_NE(run.output.find("1 measurements:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("item limit 50"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(f.Home() / "behave_storage.bin.meta"));
  // The item limit of 50 must reach the machine settings file.
  EXPECT_NE(Slurp(f.Machine() / "settings.ini").find("50"), std::string::npos);

  const std::string bytes = Slurp(call);
  ASSERT_GT(bytes.size(), 20u);
  // The explicit length 20 is needed because the literal holds NUL bytes, which would end a plain
  // C string early.
  EXPECT_EQ(bytes.substr(0, 20), std::string("c\x00\x01m\x00\x0ereportBehavior", 20));
  const RunResult dump = f.Program(HESDUMP_PROGRAM, {call.string()});
  EXPECT_EQ(dump.code, 0) << dump.output;
  EXPECT_NE(dump.output.find("zavo.cl.ReqBehavior"), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("zavo.cl.MeasureReq"), std::string::npos);
}

TEST(ZavoSimTest, AFailedReportKeepsItsItemsAndTheNextRunCarriesThemOnce) {
  Folders f;
  const auto first = f.Write("first.scenario", kOneConnection);
  // Nothing listens on this port, so the report fails at the connection.
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  const RunResult failed = f.Program(kSim, {"--scenario", first.string(), "--server", closed,
                                      "--date", "2026-03-02", "--timeout", "2"});
  ASSERT_EQ(failed.code, 1) << failed.output;
  EXPECT_NE(failed.output.find("report #1 failed: cannot connect to 127.0.0.1:"),
            std::string::npos)
      << failed.output;
  // The 2 items are the connection's measurement and its start event.
  EXPECT_NE(failed.output.find("acknowledged as a failure, its 2 items stay for the next report"),
            std::string::npos);
  EXPECT_NE(failed.output.find("store afterwards: 2 items for the next report"), std::string::npos);
  EXPECT_NE(failed.output.find("the last report failed (exit 1)"), std::string::npos);

  // The next run starts on the same store: the old measurement and start event, then its own
  // start event, each once.
  const auto second = f.Write("second.scenario", "10:00:00 wifi mode=0\n+1 report\n");
  // No --server and the same folders: the second run reads the store the first one left.
  const RunResult carried =
      f.Program(kSim, {"--scenario", second.string(), "--date", "2026-03-02"});
  ASSERT_EQ(carried.code, 0) << carried.output;
  EXPECT_NE(carried.output.find("received 1 measurements and 2 events"), std::string::npos)
      << carried.output;
  // Two start events are listed, the kept one and this run's.
  EXPECT_EQ(Count(carried.output, "2 start "), 2);
  EXPECT_NE(carried.output.find("store afterwards: empty"), std::string::npos);

  // Nothing left: a third report has nothing to send.
  const RunResult empty = f.Program(kSim, {"--scenario", second.string(), "--date", "2026-03-02"});
  EXPECT_EQ(empty.code, 0) << empty.output;
  EXPECT_NE(empty.output.find("received 0 measurements and 1 events"), std::string::npos)
      << empty.output;
}

TEST(ZavoSimTest, BadScenariosAndBadUsageExitWith2BeforeAnythingRuns) {
  Folders f;
  const auto bad = f.Write("bad.scenario", "# ok so far\n08:00:00 wifi\n8:00 internet\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* output;
  } cases[] = {
      {"bad line", {"--scenario", bad.string()},
       "bad.scenario, line 3: 8:00 internet\n  expected a time: HH:MM:SS"},
      {"missing file", {"--scenario", (f.Work() / "none.scenario").string()}, "none.scenario"},
      {"server", {"--server", "ftp://host/"}, "only http:// and https://"},
      {"item limit", {"--max-items", "1"}, "--max-items"},
      {"date", {"--date", "2026-02-30"}, "expected a date YYYY-MM-DD"},
      {"unknown option", {"--bogus"}, "bogus"},
      {"timeout", {"--timeout", "0"}, "--timeout"},
  };
  // Every case must exit with 2 and leave Home and Tmp empty, which shows that bad input is caught
  // before anything runs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = f.Program(kSim, c.args);
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
  }
  EXPECT_TRUE(std::filesystem::is_empty(f.Home()));
  EXPECT_TRUE(std::filesystem::is_empty(f.Tmp()));

  const RunResult help = f.Program(kSim, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--scenario"), std::string::npos);
  EXPECT_EQ(help.output.find("--part"), std::string::npos);  // for its own restarts only
}

TEST(ZavoSimTest, ExtremeValuesArePlayedAndReported) {
  Folders f;
  // Fields at the int64 and int32 limits, -1 and an empty spot name must all be stored and
  // reported without the run failing.
  const auto scenario = f.Write(
      "extreme.scenario",
      "00:00:00 wifi rx=9223372036854775807 tx=-9223372036854775808 cell-rx=-1 "
      "cell-tx=9223372036854775807 mode=1 connected=1 ap=-9223372036854775808/FF-FF-FF-FF-FF-FF\n"
      "+0 sync-time offset=9223372036854775807\n"
      "+0 sync-time offset=-9223372036854775808\n"
      "+0 cnu id=9223372036854775807\n"
      "+0 devices count=-2147483648\n"
      "+0 bandwidth bps=2147483647\n"
      "+0 premium-failure cnr=-1 spot=\"\" reason=-2147483648\n"
      "+8640000 internet rx=0 tx=0 ap=1/00-00-00-00-00-00/adhoc\n"
      "+0 disconnect rx=-1 tx=-1 cell-rx=-9223372036854775808 cell-tx=0 shutdown=1\n");
  const RunResult run = f.Program(kSim, {"--scenario", scenario.string(), "--date", "2026-03-02"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("report #1 accepted"), std::string::npos) << run.output;
}

// A spot name with a character outside the BMP, which the codec cannot write, goes out with
// U+FFFD in its place: the report is accepted and the store empties.
TEST(ZavoSimTest, ASpotNameOutsideTheBmpIsReportedWithAReplacementCharacter) {
  Folders f;
  const auto scenario = f.Write("emoji.scenario",
                                "08:00:00 wifi\n+1 premium-success cnr=5 spot=\"\xF0\x9F\x98\x80\"\n");
  const RunResult run = f.Program(kSim, {"--scenario", scenario.string(), "--date", "2026-03-02"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("\xEF\xBF\xBD"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("report #1 accepted"), std::string::npos);
  EXPECT_NE(run.output.find("store afterwards: empty"), std::string::npos);
}

TEST(ZavoSimTest, TheShippedDayIsTheBuiltInOne) {
  Folders f;
  // The day that --print-day writes must match the shipped scenario file byte for byte.
  const RunResult run = f.Program(kSim, {"--print-day"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.output, Slurp(DAY_SCENARIO_FILE));
}

}  // namespace
