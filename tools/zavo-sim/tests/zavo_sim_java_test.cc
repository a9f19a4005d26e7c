// The behaviour report's road to a real Hessian server: zavo-sim against a Java server on
// Caucho's HessianInput and HessianOutput (java/BehaviorServer.java). The server records every
// field of every item it receives; the test compares them with what the store held.
#include <diskio/file_globals.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <hostbridge/statistics_manager.h>
#include <hostbridge/zavo_file_factory.h>
#include <hostbridge/zavo_logger.h>
#include <hostbridge/zavo_threads.h>
#include <msgcodec/msgcodec.h>
#include <oslayer/zavo_string.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <tasking/threads_globals.h>
#include <tracelog/log.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_support.h"

extern char** environ;

namespace {

using zavosim_testing::Count;
using zavosim_testing::Folders;
using zavosim_testing::RunResult;

// One call as the server recorded it: its head line and one line per item.
struct Call {
  std::string head;
  std::vector<std::string> measures;
  std::vector<std::string> events;
};

// The Java server for one test; it ends when the test closes its standard input.
class JavaServer {
 public:
  // Starts the server with its standard input and output on two pipes and reads its first output
  // line, which must be "port N"; on any failure mPort stays 0, so each test stops at its
  // ASSERT_GT(Port(), 0). O_CLOEXEC keeps the parent's pipe ends out of the child, which holds
  // only its dup2 copies on 0 and 1: otherwise the child would hold the write end of its own input
  // and never see end of file.
  explicit JavaServer(const std::filesystem::path& record) : mRecord(record) {
    int in[2];
    int out[2];
    // An early return leaves mPid and mInput at -1 and mPort at 0, so the destructor does nothing.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::vector<std::string> args = {JAVA_PROGRAM, "--add-opens",
                                           "java.base/java.lang=ALL-UNNAMED", "-cp",
                                           JAVA_CLASSPATH, "BehaviorServer", record.string()};
    std::vector<char*> argv;
    // posix_spawn takes char* const[]; the strings in args outlive the call, and argv must end
    // with a null pointer.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // On failure mPid goes back to -1 so the destructor does not wait on it; the parent's closing
    // of out[1] below then leaves no writer, so the read loop ends at once.
    if (::posix_spawn(&mPid, JAVA_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
      mPid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // Kept open for the server's whole life: closing it in the destructor is what ends the server.
    mInput = in[1];
    // Reads one byte at a time and stops at the first newline, so nothing after the port line is
    // taken from the pipe; end of file stops the loop with whatever was read.
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    // "port 8123" gives substr(5) == "8123", so mPort becomes 8123; any other first line leaves it
    // 0.
    if (line.rfind("port ", 0) == 0) mPort = std::stoi(line.substr(5));
  }
  // Closes the input before waiting: the server ends on end of file, so waiting first would block
  // for ever.
  ~JavaServer() {
    if (mInput >= 0) ::close(mInput);
    if (mPid > 0) {
      int status = 0;
      ::waitpid(mPid, &status, 0);
    }
  }
  int Port() const { return mPort; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
  }
  // Queues the answers of the next calls (ok, refuse, fault, http500, close, slow).
  void Queue(const std::string& answers) const {
    // Sends a raw HTTP/1.0 GET for /answers/<list> over the shell's /dev/tcp redirection on
    // descriptor 3, then reads the reply to its end, so the call returns only after the server has
    // answered and the queue is in place before the next run.
    Folders::RunShell("exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(mPort) +
                      " && printf 'GET /answers/" + answers +
                      " HTTP/1.0\\r\\n\\r\\n' >&3 && cat <&3 >/dev/null");
  }
  // Rereads the whole record file on each call, so the result holds every call since the server
  // started, in the order received.
  std::vector<Call> Calls() const {
    std::vector<Call> calls;
    std::ifstream in(mRecord);
    std::string line;
    while (std::getline(in, line)) {
      // A "call " line opens a new Call; item lines before the first call are dropped by the
      // !calls.empty() checks.
      if (line.rfind("call ", 0) == 0) {
        calls.push_back({line, {}, {}});
      } else if (line.rfind("measure ", 0) == 0 && !calls.empty()) {
        // "measure " has 8 characters, so the search finds the space after the second word:
        // "measure X a=1" keeps "a=1", the form ReadStore builds. Without such a space, npos + 1
        // wraps to 0 and the whole line is kept.
        calls.back().measures.push_back(line.substr(line.find(' ', 8) + 1));
      } else if (line.rfind("event ", 0) == 0 && !calls.empty()) {
        // Same cut as for measures, after the 6-character "event " prefix.
        calls.back().events.push_back(line.substr(line.find(' ', 6) + 1));
      }
    }
    return calls;
  }

 private:
  std::filesystem::path mRecord;
  pid_t mPid = -1;
  int mInput = -1;
  // 0 means no port was read.
  int mPort = 0;
};

// Hex pairs joined by '-', the form the scenario's access point addresses use: bytes 0x00 0x11
// give "00-11". A null binary gives the unquoted word null.
std::string Bytes(const CZavoHesBinary& b) {
  if (b.IsNull()) return "null";
  const char* data = nullptr;
  const uint32_t length = b.Data(data);
  std::string out;
  // Room for '-', two hex digits and the terminating NUL.
  char pair[4];
  for (uint32_t i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, i ? "-%02X" : "%02X", static_cast<uint8_t>(data[i]));
    out += pair;
  }
  return out;
}

// UTF-16 units are converted to UTF-8 and quoted, with backslash and quote escaped and newline
// written as \n: a"b gives "a\"b". A null string gives an unquoted null, unlike "" for an empty
// one.
std::string Text(const CZavoHesString& s) {
  if (s.IsNull()) return "null";
  const char16_t* units = nullptr;
  const uint32_t length = s.Data(units);
  std::string text = CZavoString(std::u16string_view(units, length)).ToUtf8();
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return quoted + "\"";
}

// The items the store of home holds, in the server's record form; read through a statistics
// manager of the test's own, which is dropped without an acknowledgement (the store stays).
struct Stored {
  bool any = false;
  std::vector<std::string> measures;
  std::vector<std::string> events;
};

Stored ReadStore(const Folders& f) {
  // The static lambda runs once per process and installs the logger, file and thread factories
  // that the statistics manager needs before it can be built; the (void) use only marks the
  // variable as used.
  static CZavoLoggerFactory* logger = [] {
    auto* factory = new CZavoLoggerFactory;
    zvlogger::Log::SetLogger(factory);
    zvfile::FileGlobals::SetFactory(new CZavoFileFactory);
    zvthrd::ThreadsGlobals::SetFactory(new CZavoThreadFactory);
    return factory;
  }();
  (void)logger;
  ::setenv("ZAVO_HOME", f.Home().c_str(), 1);
  ::setenv("ZAVO_MACHINE_CONFIG", f.Machine().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (f.Root() / "config").c_str(), 1);
  // The variables below are set before the manager is made, pointing it at this test's home,
  // machine and config folders.
  Stored stored;
  CStatisticsManager manager;
  zavo::cl::ReqBehavior report;
  // When this is false, both loops stop at once and the lists stay empty.
  stored.any = manager.GetStatisticsReport(report);
  for (int i = 0; stored.any && i < report.measureList.Count(); ++i) {
    const zavo::cl::MeasureReq& m = *report.measureList.GetAt(i);
    std::ostringstream s;
    // Each field goes through a brace conversion to a plain integer, which prints as a number and
    // refuses narrowing; names and order must match the server's record lines exactly, since the
    // tests compare whole strings.
    s << "recType=" << int32_t{m.recType} << " cnu=" << int64_t{m.cnu} << " cnr=" << int64_t{m.cnr}
      << " bssid=" << Bytes(m.bssid) << " crTmSrvr=" << int64_t{m.crTmSrvr}
      << " crTmLcl=" << int64_t{m.crTmLcl} << " duration=" << int64_t{m.duration}
      << " sessType=" << int32_t{m.sessType} << " wifiRx=" << int64_t{m.wifiRx}
      << " wifiTx=" << int64_t{m.wifiTx} << " cellRx=" << int64_t{m.cellRx}
      << " cellTx=" << int64_t{m.cellTx} << " totalConnTm=" << int64_t{m.totalConnTm}
      << " apConnTm=" << int64_t{m.apConnTm} << " bw=" << int32_t{m.bw}
      << " connDev=" << int32_t{m.connDev} << " connDevBitmask=" << int64_t{m.connDevBitmask};
    stored.measures.push_back(s.str());
  }
  for (int i = 0; stored.any && i < report.eventList.Count(); ++i) {
    const zavo::cl::EventReq& e = *report.eventList.GetAt(i);
    std::ostringstream s;
    s << "recType=" << int32_t{e.recType} << " cnu=" << int64_t{e.cnu}
      << " evTmSrvr=" << int64_t{e.evTmSrvr} << " evTmLcl=" << int64_t{e.evTmLcl}
      << " duration=" << int64_t{e.duration} << " clVer=" << int64_t{e.clVer}
      << " cnr=" << int64_t{e.cnr} << " ssid=" << Text(e.ssid)
      << " failReason=" << int32_t{e.failReason};
    stored.events.push_back(s.str());
  }
  return stored;
}


// mFolders is declared before mServer, so it is built first (the server's record path comes from
// its root) and destroyed after the server has ended.
class JavaServerTest : public testing::Test {
 protected:
  Folders mFolders;
  JavaServer mServer{mFolders.Root() / "record.txt"};

  // Rewrites test.scenario on each call and fixes the date, so two runs in one test share the same
  // folders and store.
  RunResult Sim(const std::string& scenarioText, const std::string& server, int timeout = 10) {
    const auto scenario = mFolders.Write("test.scenario", scenarioText);
    return mFolders.Program(ZAVO_SIM_PROGRAM,
                            {"--scenario", scenario.string(), "--server", server, "--date",
                             "2026-03-02", "--timeout", std::to_string(timeout)});
  }
};

// Connections in both modes, premium logins and a restart after an update: every kind of
// item and every field the store fills.
const char* kDay =
    "07:30:00 wifi mode=0 connected=1 ap=4711/00-11-22-33-44-C5\n"
    "+1 cnu id=900100\n"
    "+1 sync-time offset=1500\n"
    "+3 internet rx=5200 tx=1800 ap=4711/00-11-22-33-44-C5\n"
    "+1 cnr id=4711\n"
    "+1 devices count=3\n"
    "+0 device-filter mac=00-11-22-33-44-C5\n"
    "+0 bandwidth bps=2500000\n"
    "08:10:00 disconnect rx=9800000 tx=1100000 cell-rx=1000 cell-tx=200 "
    "ap=4711/00-11-22-33-44-C5\n"
    "08:25:00 wifi rx=9800000 tx=1100000 mode=1 ap=5200/0A-1B-2C-3D-4E-5F\n"
    "+10 premium-failure cnr=5200 spot=\"Caf\xC3\xA9 \\\"Nord\\\" \xE2\x82\xAC\" reason=3\n"
    "+50 premium-success cnr=5200 spot=\"Caf\xC3\xA9 \\\"Nord\\\" \xE2\x82\xAC\"\n"
    "+5 internet rx=9900000 tx=1150000 ap=5200/0A-1B-2C-3D-4E-5F\n"
    "08:55:00 disconnect rx=19000000 tx=1800000 ap=5200/0A-1B-2C-3D-4E-5F shutdown=1\n"
    "+1 update\n"
    "09:00:00 restart\n"
    "+10 wifi mode=0 connected=1 ap=4711/00-11-22-33-44-C5\n"
    "+3 internet rx=4000 tx=1500 ap=4711/00-11-22-33-44-C5\n"
    "10:00:00 disconnect rx=12500000 tx=900000 ap=4711/00-11-22-33-44-C5\n"
    "+1 report\n";

TEST_F(JavaServerTest, TheServerReceivesExactlyTheStoredItemsAndSuccessEmptiesTheStore) {
  ASSERT_GT(mServer.Port(), 0);
  // First the items stay: the test then knows what the store holds.
  const RunResult kept = Sim(kDay, mServer.Url("/http500"));
  // Exit code 1 marks a run whose last report failed.
  ASSERT_EQ(kept.code, 1) << kept.output;
  EXPECT_NE(kept.output.find("report #1 failed: HTTP 500 Internal Server Error instead of a "
                             "reply; acknowledged as a failure"),
            std::string::npos)
      << kept.output;
  const Stored stored = ReadStore(mFolders);
  ASSERT_TRUE(stored.any);
  // The three disconnects of kDay each store one measurement.
  EXPECT_EQ(stored.measures.size(), 3u);
  EXPECT_EQ(stored.events.size(), 6u);  // start, 2 premium logins, shutdown, start, update

  std::vector<Call> calls = mServer.Calls();
  ASSERT_EQ(calls.size(), 1u);
  // reqID 1 with 3 + 6 = 9 items.
  EXPECT_NE(calls[0].head.find("method=reportBehavior reqID=1 measures=3 events=6"),
            std::string::npos)
      << calls[0].head;
  EXPECT_EQ(calls[0].measures, stored.measures);
  EXPECT_EQ(calls[0].events, stored.events);

  // Then a success: the same items once more, and the store is empty.
  const RunResult sent = Sim("11:00:00 wifi mode=0\n+1 report\n", mServer.Url("/ok"));
  ASSERT_EQ(sent.code, 0) << sent.output;
  EXPECT_NE(sent.output.find("report #1 accepted: reply 1, status 0 \"recorded 10 items\""),
            std::string::npos)
      << sent.output;
  calls = mServer.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].measures, stored.measures);
  ASSERT_EQ(calls[1].events.size(), stored.events.size() + 1);  // and this run's start
  EXPECT_EQ(std::vector<std::string>(calls[1].events.begin(), calls[1].events.end() - 1),
            stored.events);
  // recType 2 is TEventType::START.
  EXPECT_EQ(calls[1].events.back().rfind("recType=2 ", 0), 0u);
  EXPECT_FALSE(ReadStore(mFolders).any);
}

TEST_F(JavaServerTest, EachKindOfFailureKeepsEveryItemAndTheNextReportCarriesThemOnce) {
  ASSERT_GT(mServer.Port(), 0);
  // One answer per report, in order: reports 1 to 5 meet a fault, HTTP 500, a closed connection, a
  // refusal and a slow answer, and report 6 is accepted; report 7 finds the store empty and makes
  // no call.
  mServer.Queue("fault,http500,close,refuse,slow,ok");
  // The 4-second timeout is what ends report 5 against the slow answer.
  const RunResult run = Sim(std::string(kDay) +
                          "+1 report\n+1 report\n+1 report\n+1 report\n"
                          // a new connection between the failures and the success
                          "11:00:00 wifi mode=0 ap=7300/3C-22-FB-01-02-03\n"
                          "+4 internet rx=100 tx=10 ap=7300/3C-22-FB-01-02-03\n"
                          "12:00:00 disconnect rx=700000 tx=30000 ap=7300/3C-22-FB-01-02-03\n"
                          "+1 report\n+1 report\n",
                      mServer.Url("/ok"), /*timeout=*/4);
  EXPECT_EQ(run.code, 0) << run.output;  // the last report had nothing left to send
  const char* failures[] = {
      "report #1 failed: the server answered a Hessian fault: ServiceException: the report "
      "store is full; acknowledged as a failure, its 9 items stay for the next report",
      "report #2 failed: HTTP 500 Internal Server Error instead of a reply",
      "report #3 failed: the connection was closed before a reply",
      "report #4 failed: the server refused the report: reply 4, status 3 \"try again later\"",
      "report #5 failed: no reply within 4 s",
  };
  for (const char* failure : failures) {
    EXPECT_NE(run.output.find(failure), std::string::npos) << failure << "\n" << run.output;
  }
  // Each of the five failures leaves the same 9 items.
  EXPECT_EQ(Count(run.output, "store afterwards: 9 items for the next report"), 5);
  EXPECT_NE(run.output.find("report #6 accepted"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("nothing to report: the store is empty"), std::string::npos);

  const std::vector<Call> calls = mServer.Calls();
  ASSERT_EQ(calls.size(), 6u);
  // Calls 1 to 4 must equal call 0: a failure neither drops nor repeats an item.
  for (size_t i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].measures, calls[0].measures);
    EXPECT_EQ(calls[i].events, calls[0].events);
  }
  // The success carries the kept items once, then the new measurement.
  ASSERT_EQ(calls[5].measures.size(), calls[0].measures.size() + 1);
  EXPECT_EQ(std::vector<std::string>(calls[5].measures.begin(), calls[5].measures.end() - 1),
            calls[0].measures);
  EXPECT_NE(calls[5].measures.back().find("bssid=3C-22-FB-01-02-03"), std::string::npos);
  // The new connection adds no event, so the events stay those of the first call.
  EXPECT_EQ(calls[5].events, calls[0].events);
  EXPECT_FALSE(ReadStore(mFolders).any);
}

}  // namespace
