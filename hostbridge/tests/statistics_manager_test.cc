/*
 * Tests CStatisticsManager by feeding it engine events and comparing two outputs: the trace lines
 * a CLogCapture collects while it lives, and the text notes a RecordingManager keeps for each
 * notification it receives. StatisticsManagerTest gives each test a sandbox, an empty
 * network-class folder and a manager built over the recorder. StatisticsOnTheStoreTest adds
 * installed services, so a default-built manager opens the real behaviour manager over the install
 * folder's store. The first WiFiEvent starts the statistics, and every other event before it is
 * dropped with a warning.
 */
#include <hostbridge/statistics_manager.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <oslayer/settings_store.h>
#include <oslayer/time_man.h>
#include <sharedbase/mac_addr.h>
#include <statestore/runtime_database.h>
#include <statestore/topology.h>
#include <usagestats_testing/report_view.h>

#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "support/hostbridge_testing.h"
#include "support/installed_services.h"
#include "support/recording_manager.h"

namespace {

using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using hostbridge_testing::LinesOf;
using hostbridge_testing::RecordingManager;
using Notes = std::vector<std::string>;
namespace fs = std::filesystem;

// Every line of the statistics manager carries this unit. LinesOf filters on it to drop the lines
// of the store and other modules.
constexpr int32_t kUnit = 407;
// The settings key from which the manager's constructor reads MaxRecords. Tests write or delete
// the value here before they build a manager.
constexpr char16_t kPropertiesKey[] = u"HKLM\\Software\\Vantor\\Zavo\\Properties";

// A line of the statistics manager: module 0, its call site follows the message number.
SLogLine L(int32_t level, int32_t message, const CZavoString& fields = CZavoString()) {
  // The call site is derived from the message number. For example, message 1262 gives site 4 and
  // message 1374 would give 116, which is why the lock-file lines further down are built with Line
  // directly and site 1.
  return hostbridge_testing::Line(0, kUnit, message - 1258, level, message, fields);
}

// The last byte 0xC5 is 197 unsigned and -59 as a signed 8-bit value. The trace line shows the
// first and the notification the second.
const CMacAddr kMac({0x00, 0x11, 0x22, 0x33, 0x44, 0xC5});

// Members are initialised in declaration order, and that order matters: mNet needs mBox's root,
// and mManager is built from mRecorder, so neither pair may be reordered.
class StatisticsManagerTest : public testing::Test {
 protected:
  // The manager reads the wired-network state from this folder, so pointing the process-wide
  // database at an empty one means no LAN.
  void SetUp() override {
    // No wired network unless a test plugs one in.
    fs::create_directories(mNet);
    CRuntimeDatabase::GetInstance().SetNetClassRoot(hostbridge_testing::Z(mNet));
  }
  // The database is process-wide, so it must not keep pointing into this test's sandbox after the
  // sandbox is gone.
  void TearDown() override { CRuntimeDatabase::GetInstance().SetNetClassRoot(u""); }

  // Writes the type and carrier files and the device folder of an eth0 interface, which is what
  // makes the manager see a wired network. LanOrAdHocAbortsTheMeasurement removes eth0 again after
  // each case.
  void PlugLan() {
    WriteAll(mNet / "eth0" / "type", "1\n");
    WriteAll(mNet / "eth0" / "carrier", "1\n");
    fs::create_directories(mNet / "eth0" / "device");
  }

  // The first WiFiEvent of the fixture's access point; the notes are cleared after it.
  void Start(CStatisticsManager& manager) {
    // A mode flag of true is mode 0, matching the later cases.
    manager.WiFiEvent(100, 200, 0, 0, true, true, &mAp);
    mRecorder->Clear();
  }

  Sandbox mBox;
  fs::path mNet = mBox.Root() / "net";
  SAPInfo mAp{7, kMac, false};
  SPtr<RecordingManager> mRecorder = RecordingManager::Create();
  CStatisticsManager mManager{SPtr<zvbehave::BehaviorMgrItf>(mRecorder.Get())};
};

// The first WiFiEvent sends, in order, ZavoStart, ZavoStartsConnecting and ApStart.
TEST_F(StatisticsManagerTest, FirstWiFiEventStartsTheStatistics) {
  // Only lines traced while this object lives are captured, so the capture is made just before the
  // call under test.
  CLogCapture capture;
  // The two clock readings bracket the call, so each delivered time must fall between them.
  const int64_t before = NTimeMan::GetMilliSecSince1970();
  mManager.WiFiEvent(100, 200, 3, 4, true, true, &mAp);
  const int64_t after = NTimeMan::GetMilliSecSince1970();

  // The entry line with all six arguments comes first. Then one line each for the start, the
  // ZavoStart delivery with the access point's cnr 7 inserted and its address, the mode change,
  // the connecting start, and the ApStart delivery. These follow the order of the three notes
  // below.
  const std::vector<SLogLine> lines = {
      L(3, 1262, u"100|200|3|4|1|1|"),
      L(3, 1263),
      L(3, 1314, u"100|200|3|4|7|1|1|"),
      L(3, 1316, u"00-11-22-33-44-C5|"),
      L(3, 1264, u"2|0|"),
      L(3, 1265),
      L(3, 1323, u"1|"),
      L(3, 1327, u"100|200|7|"),
  };
  EXPECT_EQ(capture.Lines(), lines);
  const Notes notes = {
      "ZavoStart state=2 wifi=100/200 cnr=7 mode=0 cellOn=1 cell=3/4 bssid=00-11-22-33-44-C5",
      "ZavoStartsConnecting mode=0",
      "ApStart cnr=7 wifi=100/200",
  };
  EXPECT_EQ(mRecorder->Notes(), notes);
  // Each notification carries the local time of its delivery.
  for (int64_t time : mRecorder->Times()) {
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
  }
}

TEST_F(StatisticsManagerTest, StartNotificationFromTheEngineCall) {
  // Each case builds its own recorder and manager, so each call is a first WiFiEvent. The cases
  // show state 2 when connected and 1 when not, mode 1 for a false flag, and a zero cnr and
  // address without an access point. They also show cellOn following whether the cell sum is above
  // zero: 0+5 gives 1, 0+0 gives 0, and INT64_MAX+1 wraps negative and gives 0.
  struct Case {
    const char* name;
    int64_t cellRx, cellTx;
    bool modeFlag, connected, withAp;
    std::string start;
  } cases[] = {
      {"without access point", 0, 0, true, true, false,
       "ZavoStart state=2 wifi=100/200 cnr=0 mode=0 cellOn=0 cell=0/0 bssid=00-00-00-00-00-00"},
      {"not connected, mode 1", 0, 5, false, false, true,
       "ZavoStart state=1 wifi=100/200 cnr=7 mode=1 cellOn=1 cell=0/5 bssid=00-11-22-33-44-C5"},
      // The cell counters' sum wraps as the engine's own counters do.
      {"cell sum wraps", INT64_MAX, 1, true, true, true,
       "ZavoStart state=2 wifi=100/200 cnr=7 mode=0 cellOn=0 cell=9223372036854775807/1 "
       "bssid=00-11-22-33-44-C5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPtr<RecordingManager> recorder = RecordingManager::Create();
    CStatisticsManager manager{SPtr<zvbehave::BehaviorMgrItf>(recorder.Get())};
    CLogCapture capture;
    manager.WiFiEvent(100, 200, c.cellRx, c.cellTx, c.modeFlag, c.connected,
                      c.withAp ? &mAp : nullptr);
    ASSERT_FALSE(recorder->Notes().empty());
    EXPECT_EQ(recorder->Notes()[0], c.start);
    const std::vector<SLogLine> lines = capture.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L(3, 1316, u"00-11-22-33-44-C5|")),
              c.withAp ? 1 : 0);
  }
}

// Each dropped call traces its entry at level 3 and then a level-2 warning whose number is one
// higher, for example 1270 then 1271. No note may reach the recorder.
TEST_F(StatisticsManagerTest, EventsBeforeTheFirstWiFiEventAreDroppedWithAWarning) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<SLogLine> lines;
  } cases[] = {
      {"InternetEvent",
       [&] { mManager.InternetEvent(1, 2, &mAp); },
       {L(3, 1270, u"1|2|"), L(2, 1271)}},
      {"DisconnectEvent",
       [&] { mManager.DisconnectEvent(1, 2, 3, 4, &mAp, true); },
       {L(3, 1267, u"1|2|3|4|1|"), L(2, 1268)}},
      {"SyncTime", [&] { mManager.SyncTime(-5); }, {L(3, 1274, u"-5|"), L(2, 1275)}},
      {"CnrChange",
       [&] { mManager.CnrChange(1LL << 40); },
       {L(3, 1278, u"1099511627776|"), L(2, 1279)}},
      {"CnuChange", [&] { mManager.CnuChange(9); }, {L(3, 1282, u"9|"), L(2, 1283)}},
      {"ConnectedDevices", [&] { mManager.ConnectedDevices(3); }, {L(3, 1286, u"3|"), L(2, 1287)}},
      {"ConnectedDeviceFilter",
       [&] { mManager.ConnectedDeviceFilter(kMac); },
       {L(3, 1290, u"00-11-22-33-44-C5|197|"), L(2, 1291)}},
      {"Bandwidth", [&] { mManager.Bandwidth(4096); }, {L(3, 1294, u"4096|"), L(2, 1295)}},
      {"BehaviorReportDone",
       [&] { mManager.BehaviorReportDone(true); },
       {L(3, 1298, u"1|"), L(2, 1299)}},
      {"PremiumLoginFailure",
       [&] { mManager.PremiumLoginFailure(12, u"Caf\u00E9 spot", -1); },
       {L(3, 1302, u"12|Caf\u00E9 spot|-1|"), L(2, 1303)}},
      {"PremiumLoginSuccess",
       [&] { mManager.PremiumLoginSuccess(12, u"spot"); },
       {L(3, 1306, u"12|spot|"), L(2, 1307)}},
  };
  // A fresh capture per case keeps each case's two lines apart from the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture capture;
    c.call();
    EXPECT_EQ(capture.Lines(), c.lines);
  }
  EXPECT_TRUE(mRecorder->Notes().empty());
}

// Once started, each of these calls traces exactly its entry line and delivers exactly one note.
// The login failure's note shows the UTF-8 bytes of the accented letter.
TEST_F(StatisticsManagerTest, SingleNotificationsOnceStarted) {
  Start(mManager);
  struct Case {
    const char* name;
    std::function<void()> call;
    SLogLine entry;
    std::string note;
  } cases[] = {
      {"SyncTime", [&] { mManager.SyncTime(1234567); }, L(3, 1274, u"1234567|"),
       "SyncTime server=1234567"},
      {"CnrChange", [&] { mManager.CnrChange(77); }, L(3, 1278, u"77|"), "CnrChange 77"},
      {"CnuChange", [&] { mManager.CnuChange(-3); }, L(3, 1282, u"-3|"), "CnuChange -3"},
      {"ConnectedDevices", [&] { mManager.ConnectedDevices(2); }, L(3, 1286, u"2|"),
       "ConnectedDevices 2"},
      // The last byte of the address, as a signed 8-bit value.
      {"ConnectedDeviceFilter", [&] { mManager.ConnectedDeviceFilter(kMac); },
       L(3, 1290, u"00-11-22-33-44-C5|197|"), "ConnectedDeviceFilter -59"},
      {"Bandwidth", [&] { mManager.Bandwidth(65536); }, L(3, 1294, u"65536|"), "Bandwidth 65536"},
      {"BehaviorReportDone", [&] { mManager.BehaviorReportDone(false); }, L(3, 1298, u"0|"),
       "BehaviorReportDone 0"},
      {"PremiumLoginFailure", [&] { mManager.PremiumLoginFailure(12, u"Caf\u00E9", 4); },
       L(3, 1302, u"12|Caf\u00E9|4|"), "ZavoPremiumLoginFailure cnr=12 spot=Caf\xC3\xA9 reason=4"},
      {"PremiumLoginSuccess", [&] { mManager.PremiumLoginSuccess(13, u"spot"); },
       L(3, 1306, u"13|spot|"), "ZavoPremiumLoginSuccess cnr=13 spot=spot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing per case leaves only this call's note to compare.
    mRecorder->Clear();
    CLogCapture capture;
    c.call();
    EXPECT_EQ(capture.Lines(), std::vector<SLogLine>{c.entry});
    EXPECT_EQ(mRecorder->Notes(), Notes{c.note});
  }
}

TEST_F(StatisticsManagerTest, SyncTimeCarriesTheGmtClock) {
  Start(mManager);
  // SyncTime is bracketed by the GMT clock, not the local one used for the delivery times in the
  // first test.
  const int64_t before = NTimeMan::GetGmtMilliSecSince1970();
  mManager.SyncTime(42);
  const int64_t after = NTimeMan::GetGmtMilliSecSince1970();
  ASSERT_EQ(mRecorder->Notes(), Notes{"SyncTime server=42"});
  EXPECT_GE(mRecorder->lastGmt, before);
  EXPECT_LE(mRecorder->lastGmt, after);
}

// The connecting result belongs to the first InternetEvent of a connection only. Later ones
// deliver just the Wi-Fi traffic and trace 1272 instead.
TEST_F(StatisticsManagerTest, InternetEventSendsTheConnectingResultOncePerConnection) {
  Start(mManager);
  {
    CLogCapture capture;
    mManager.InternetEvent(300, 400, &mAp);
    const std::vector<SLogLine> lines = {
        L(3, 1270, u"300|400|"),
        L(3, 1336, u"300|400|"),
        L(3, 1331, u"1|"),  // whether an access point was given, never its address
        L(3, 1333, u"00-11-22-33-44-C5|"),
    };
    EXPECT_EQ(capture.Lines(), lines);
    EXPECT_EQ(mRecorder->Notes(), (Notes{"TrafficWiFi 300/400",
                                         "ZavoConnectingResult result=1 bssid=00-11-22-33-44-C5"}));
  }
  // Clears the first call's notes so the second call's note can be compared exactly.
  mRecorder->Clear();
  {
    CLogCapture capture;
    mManager.InternetEvent(500, 600, &mAp);
    EXPECT_EQ(capture.Lines(), (std::vector<SLogLine>{L(3, 1270, u"500|600|"),
                                                      L(3, 1336, u"500|600|"), L(3, 1272)}));
    EXPECT_EQ(mRecorder->Notes(), Notes{"TrafficWiFi 500/600"});
  }
}

// A missing access point turns into result 0 with an all-zero address. The last line of the unit
// is the result line, with a 0 for "no access point".
TEST_F(StatisticsManagerTest, InternetWithoutAccessPointIsAFailedConnection) {
  Start(mManager);
  CLogCapture capture;
  mManager.InternetEvent(1, 2, nullptr);
  EXPECT_EQ(LinesOf(capture, kUnit).back(), L(3, 1331, u"0|"));
  EXPECT_EQ(mRecorder->Notes(),
            (Notes{"TrafficWiFi 1/2", "ZavoConnectingResult result=0 bssid=00-00-00-00-00-00"}));
}

// After a disconnection the next association is a new connection: ZavoStartsConnecting
// again, in the same mode, and a new connecting result; the statistics stay started.
TEST_F(StatisticsManagerTest, DisconnectEndsTheConnection) {
  struct Case {
    bool shutdown;
    std::string last;
  } cases[] = {{false, "WiFiNetworkDisconnected"}, {true, "ZavoShutdown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    SPtr<RecordingManager> recorder = RecordingManager::Create();
    CStatisticsManager manager{SPtr<zvbehave::BehaviorMgrItf>(recorder.Get())};
    // A new manager per case, so this WiFiEvent starts the statistics and the InternetEvent sends
    // the first connecting result.
    manager.WiFiEvent(100, 200, 0, 0, true, true, &mAp);
    manager.InternetEvent(150, 250, &mAp);
    recorder->Clear();

    CLogCapture capture;
    manager.DisconnectEvent(300, 400, 5, 6, &mAp, c.shutdown);
    const std::vector<SLogLine> lines = {
        L(3, 1267, c.shutdown ? u"300|400|5|6|1|" : u"300|400|5|6|0|"),
        L(3, 1340, u"5|6|"),
        L(3, 1336, u"300|400|"),
        c.shutdown ? L(3, 1319) : L(3, 1344),
    };
    EXPECT_EQ(capture.Lines(), lines);
    EXPECT_EQ(recorder->Notes(), (Notes{"TrafficCell 5/6", "TrafficWiFi 300/400", c.last}));

    recorder->Clear();
    // No ZavoStart appears again after the disconnection, because the statistics stay started. The
    // connection state is reset, though, so ZavoStartsConnecting and a connecting result both come
    // back.
    manager.WiFiEvent(10, 20, 0, 0, true, true, &mAp);
    manager.InternetEvent(30, 40, &mAp);
    const Notes again = {
        "ZavoStartsConnecting mode=0",
        "ApStart cnr=7 wifi=10/20",
        "TrafficWiFi 30/40",
        "ZavoConnectingResult result=1 bssid=00-11-22-33-44-C5",
    };
    EXPECT_EQ(recorder->Notes(), again);
  }
}

TEST_F(StatisticsManagerTest, ModeChangesSendStartsConnecting) {
  Start(mManager);
  CLogCapture capture;
  // The first call repeats mode 0 and only delivers ApStart. The second switches to mode 1,
  // tracing 1264 with 0|1| once, and sends ZavoStartsConnecting before its ApStart.
  mManager.WiFiEvent(1, 1, 0, 0, true, true, &mAp);   // same mode: nothing new
  mManager.WiFiEvent(2, 2, 0, 0, false, true, &mAp);  // mode 0 to 1
  EXPECT_EQ(mRecorder->Notes(), (Notes{"ApStart cnr=7 wifi=1/1", "ZavoStartsConnecting mode=1",
                                       "ApStart cnr=7 wifi=2/2"}));
  const std::vector<SLogLine> lines = capture.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L(3, 1264, u"0|1|")), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L(3, 1263)), 0);  // started once only
}

// On a wired network or an ad-hoc one the current measurement is aborted.
TEST_F(StatisticsManagerTest, LanOrAdHocAbortsTheMeasurement) {
  // Each case aborts exactly once per event, even with both a LAN and an ad-hoc network at once.
  // Every case uses a fresh manager, so the abort follows ApStart on the first WiFiEvent.
  struct Case {
    const char* name;
    bool lan, adHoc;
  } cases[] = {{"wired", true, false}, {"ad hoc", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's eth0 was removed at its end, so only the wired cases see a LAN.
    if (c.lan) PlugLan();
    SAPInfo ap(7, kMac, c.adHoc);
    SPtr<RecordingManager> recorder = RecordingManager::Create();
    CStatisticsManager manager{SPtr<zvbehave::BehaviorMgrItf>(recorder.Get())};
    CLogCapture capture;
    manager.WiFiEvent(1, 2, 0, 0, true, true, &ap);
    manager.InternetEvent(3, 4, &ap);
    manager.DisconnectEvent(5, 6, 0, 0, &ap, false);
    const Notes notes = {
        "ZavoStart state=2 wifi=1/2 cnr=7 mode=0 cellOn=0 cell=0/0 bssid=00-11-22-33-44-C5",
        "ZavoStartsConnecting mode=0",
        "ApStart cnr=7 wifi=1/2",
        "AbortCurrentMeasurement",
        "TrafficWiFi 3/4",
        "AbortCurrentMeasurement",
        "ZavoConnectingResult result=1 bssid=00-11-22-33-44-C5",
        "TrafficCell 0/0",
        "TrafficWiFi 5/6",
        "AbortCurrentMeasurement",
        "WiFiNetworkDisconnected",
    };
    // The abort comes after ApStart, after the Wi-Fi traffic and before the connecting result, and
    // after the Wi-Fi traffic and before the closing note. That makes three aborts, matching the
    // three 1352 lines.
    EXPECT_EQ(recorder->Notes(), notes);
    const std::vector<SLogLine> lines = capture.Lines();
    // Each event traces its own abort reason exactly once: 1266 for WiFiEvent, 1273 for
    // InternetEvent and 1269 for DisconnectEvent.
    for (int32_t message : {1266, 1273, 1269}) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), L(3, message)), 1) << message;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L(3, 1352)), 3);
    fs::remove_all(mNet / "eth0");
  }
}

TEST_F(StatisticsManagerTest, WithoutBehaviourManagerTheLinesAreExact) {
  // An empty pointer: each delivery still traces its step and then a level-1 error instead of
  // throwing. GetStatisticsReport returns false with 1310.
  CStatisticsManager manager{SPtr<zvbehave::BehaviorMgrItf>()};
  CLogCapture capture;
  manager.WiFiEvent(1, 2, 0, 0, true, true, nullptr);
  manager.CnrChange(5);
  zavo::cl::ReqBehavior report;
  EXPECT_FALSE(manager.GetStatisticsReport(report));
  const std::vector<SLogLine> lines = {
      L(3, 1262, u"1|2|0|0|1|1|"),
      L(3, 1263),
      L(3, 1314, u"1|2|0|0|0|1|1|"),
      L(1, 1317),
      L(3, 1264, u"2|0|"),
      L(3, 1265),
      L(3, 1323, u"1|"),
      L(1, 1325),
      L(3, 1327, u"1|2|0|"),
      L(1, 1329),
      L(3, 1278, u"5|"),
      L(1, 1280),
      L(1, 1310),
  };
  EXPECT_EQ(capture.Lines(), lines);
}

// Without a behaviour manager, or with one that throws, every step fails on its own with its
// own message, nothing is thrown, and the later steps still run.
TEST_F(StatisticsManagerTest, EveryDeliveryFailureHasItsMessage) {
  // The error numbers in order, per step, for a manager that is absent. Ad-hoc adds an abort step
  // (1354) to each event, and the second WiFiEvent has no start lines because the statistics
  // already started.
  const std::vector<int32_t> noManager = {
      1317, 1325, 1329, 1354,                    // WiFiEvent on an ad-hoc network
      1338, 1354, 1334,                          // InternetEvent
      1342, 1338, 1354, 1346,                    // DisconnectEvent
      1325, 1329, 1354, 1342, 1338, 1354, 1321,  // WiFiEvent, DisconnectEvent(shutdown)
      1276, 1280, 1284, 1288, 1292, 1296, 1300, 1304, 1308,
      1310,  // GetStatisticsReport
  };
  std::vector<int32_t> throwing;
  // A throwing manager gets each step's number plus one, for example 1317 becomes 1318. The report
  // step is the exception: it uses 1313, not 1311, since 1311 is the "no items" line.
  for (int32_t message : noManager) throwing.push_back(message + 1);
  throwing.back() = 1313;

  struct Case {
    const char* name;
    bool withManager;
    const std::vector<int32_t>& errors;
  } cases[] = {{"no manager", false, noManager}, {"manager throws", true, throwing}};
  SAPInfo adHoc(7, kMac, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPtr<RecordingManager> recorder = RecordingManager::Create();
    // In the no-manager case the recorder is not handed to the manager, so its empty notes are
    // trivially true there.
    recorder->throwOnNotify = true;
    recorder->throwOnReport = true;
    CStatisticsManager manager{c.withManager ? SPtr<zvbehave::BehaviorMgrItf>(recorder.Get())
                                             : SPtr<zvbehave::BehaviorMgrItf>()};
    CLogCapture capture;
    manager.WiFiEvent(1, 2, 0, 0, true, true, &adHoc);
    manager.InternetEvent(3, 4, &adHoc);
    manager.DisconnectEvent(5, 6, 7, 8, &adHoc, false);
    manager.WiFiEvent(1, 2, 0, 0, true, true, &adHoc);
    manager.DisconnectEvent(5, 6, 7, 8, &adHoc, true);
    manager.SyncTime(1);
    manager.CnrChange(1);
    manager.CnuChange(1);
    manager.ConnectedDevices(1);
    manager.ConnectedDeviceFilter(kMac);
    manager.Bandwidth(1);
    manager.BehaviorReportDone(true);
    manager.PremiumLoginFailure(1, u"s", 1);
    manager.PremiumLoginSuccess(1, u"s");
    zavo::cl::ReqBehavior report;
    EXPECT_FALSE(manager.GetStatisticsReport(report));
    std::vector<int32_t> errors;
    for (const SLogLine& line : capture.Lines()) {
      // Only the error lines are compared, so the entry and abort lines in between do not matter.
      if (line.level == LTDL_ERROR) errors.push_back(line.message);
    }
    EXPECT_EQ(errors, c.errors);
    EXPECT_TRUE(recorder->Notes().empty());
  }
}

// Without items the result is false with 1311 and no fields. With a report, 1312 carries whether
// storing it succeeded, so a failing result code gives false and 0|.
TEST_F(StatisticsManagerTest, ReportFromTheBehaviourManager) {
  struct Case {
    const char* name;
    bool hasReport;
    int32_t result;
    bool filled;
    std::vector<SLogLine> lines;
  } cases[] = {
      {"no items", false, 0, false, {L(3, 1311)}},
      {"filled", true, 0, true, {L(3, 1312, u"1|")}},
      {"store failed", true, -1030, false, {L(3, 1312, u"0|")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mRecorder->hasReport = c.hasReport;
    mRecorder->reportResult = c.result;
    CLogCapture capture;
    zavo::cl::ReqBehavior report;
    EXPECT_EQ(mManager.GetStatisticsReport(report), c.filled);
    EXPECT_EQ(capture.Lines(), c.lines);
  }
}

// The machine property PROP_MAX_RECORDS becomes the item limit; a refusal keeps the default.
TEST_F(StatisticsManagerTest, ItemLimitFromTheMachineProperty) {
  struct Case {
    const char* stored;  // null: not set
    bool refuse;
    int32_t limit;
    std::vector<SLogLine> lines;
  } cases[] = {
      {nullptr, false, 1000, {}},
      {"0", false, 1000, {}},
      {"not a number", false, 1000, {}},
      {"50", false, 50, {L(3, 1260, u"50|")}},
      {"1", true, 1000, {L(3, 1260, u"1|"), L(1, 1261)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "not set");
    if (c.stored) {
      // The value must be in place before the manager is built, since the constructor reads it
      // once.
      ASSERT_TRUE(NSettingsStore::WriteValue(kPropertiesKey, u"MaxRecords", c.stored));
    } else {
      NSettingsStore::DeleteValue(kPropertiesKey, u"MaxRecords");
    }
    SPtr<RecordingManager> recorder = RecordingManager::Create();
    recorder->refuseMaxItems = c.refuse;
    // The capture starts before the constructor so it catches the limit lines it traces.
    CLogCapture capture;
    CStatisticsManager manager{SPtr<zvbehave::BehaviorMgrItf>(recorder.Get())};
    EXPECT_EQ(recorder->maxItems, c.limit);
    EXPECT_EQ(capture.Lines(), c.lines);
  }
}

// Four threads call at once: every call's notifications arrive together and one at a time,
// and the statistics start only once.
TEST_F(StatisticsManagerTest, FourThreadsAtOnce) {
  // Every access point shares kMac but has its own cnr, t+1. The login cnrs t*1000+r are all
  // distinct because r stays below 1000, giving 4*50 = 200 of them.
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      SAPInfo ap(t + 1, kMac, false);
      for (int r = 0; r < kRounds; ++r) {
        mManager.WiFiEvent(r, r, 0, 0, true, true, &ap);
        mManager.InternetEvent(r, r, &ap);
        mManager.PremiumLoginSuccess(t * 1000 + r, u"spot");
        mManager.DisconnectEvent(r, r, 0, 0, &ap, false);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // mostInside must be 1, the test's rule that notifications reach the recorder one at a time.
  EXPECT_EQ(mRecorder->mostInside, 1);

  const Notes notes = mRecorder->Notes();
  EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                          [](const std::string& n) { return n.rfind("ZavoStart ", 0) == 0; }),
            1);
  std::set<std::string> logins;
  for (const std::string& n : notes) {
    if (n.rfind("ZavoPremiumLoginSuccess", 0) == 0) {
      // A duplicate login note would mean a notification was delivered twice.
      EXPECT_TRUE(logins.insert(n).second) << n;
    }
  }
  EXPECT_EQ(logins.size(), size_t{kThreads} * kRounds);
  // Each disconnection's three notifications are side by side.
  for (size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].rfind("TrafficCell", 0) != 0) continue;
    ASSERT_LT(i + 2, notes.size());
    EXPECT_EQ(notes[i + 1].rfind("TrafficWiFi", 0), 0u);
    EXPECT_EQ(notes[i + 2], "WiFiNetworkDisconnected");
  }
}

}  // namespace

namespace {

using hostbridge_testing::InstalledServices;

// The event types in the order the report lists them.
std::vector<int32_t> EventTypes(const usagestats_testing::ReportView& view) {
  std::vector<int32_t> types;
  for (const auto& e : view.events) types.push_back(e.recType);
  return types;
}

// With the services installed the statistics manager builds the real behaviour manager over
// the install folder's store.
class StatisticsOnTheStoreTest : public StatisticsManagerTest {
 protected:
  // A failed report here fails the test but still returns a view, which is then empty.
  usagestats_testing::ReportView Report(CStatisticsManager& manager) {
    zavo::cl::ReqBehavior report;
    EXPECT_TRUE(manager.GetStatisticsReport(report));
    return usagestats_testing::ViewOf(report);
  }

  InstalledServices mServices;
};

TEST_F(StatisticsOnTheStoreTest, OneConnectionBecomesOneMeasurement) {
  // Default construction opens the store in the sandbox home, which creates behave_storage.bin.
  CStatisticsManager manager;
  manager.WiFiEvent(100, 200, 3, 4, true, true, &mAp);
  manager.InternetEvent(300, 400, &mAp);
  manager.DisconnectEvent(500, 600, 7, 8, &mAp, false);
  EXPECT_TRUE(fs::exists(mBox.Home() / "behave_storage.bin"));

  const usagestats_testing::ReportView view = Report(manager);
  ASSERT_EQ(view.measurements.size(), 1u);
  const usagestats_testing::MeasureView& m = view.measurements[0];
  EXPECT_EQ(m.sessType, 0);  // mode 0
  // Wi-Fi counts run from the association to the disconnection: 500-100 and 600-200, both 400. The
  // cell counts work the same way: 7-3 and 8-4, both 4.
  EXPECT_EQ(m.wifiRx, 400);  // counted from the association
  EXPECT_EQ(m.wifiTx, 400);
  EXPECT_EQ(m.cellRx, 4);  // from the counters at start
  EXPECT_EQ(m.cellTx, 4);
  EXPECT_EQ(m.bssid, std::string("\x00\x11\x22\x33\x44\xC5", 6));
  EXPECT_EQ(EventTypes(view), std::vector<int32_t>{2});  // the start

  // Acknowledged: the store is empty.
  manager.BehaviorReportDone(true);
  CLogCapture capture;
  zavo::cl::ReqBehavior report;
  // After the acknowledgement the store holds nothing, so the report is empty and only 1311 is
  // traced for the unit.
  EXPECT_FALSE(manager.GetStatisticsReport(report));
  EXPECT_EQ(LinesOf(capture, kUnit), std::vector<SLogLine>{L(3, 1311)});
}

// The machine property as the real manager takes it: 3 leaves room for the start, one login
// and the event that marks the limit; 1 is refused and the default of 1000 stays.
TEST_F(StatisticsOnTheStoreTest, ItemLimitOfTheBehaviourManager) {
  struct Case {
    const char* stored;
    std::vector<SLogLine> lines;
    std::vector<int32_t> events;
  } cases[] = {
      {"3", {L(3, 1260, u"3|")}, {2, 10, 4}},
      {"1", {L(3, 1260, u"1|"), L(1, 1261)}, {2, 10, 10, 10}},
  };
  // With a limit of 3 only the start, one login (10) and the limit marker (4) fit. With 1 refused,
  // the 1000 default keeps all three logins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A fresh home per case, so the store starts empty and the earlier case's events do not count.
    fs::remove_all(mBox.Home());
    fs::create_directories(mBox.Home());
    ASSERT_TRUE(NSettingsStore::WriteValue(kPropertiesKey, u"MaxRecords", c.stored));
    CLogCapture capture;
    CStatisticsManager manager;
    EXPECT_EQ(LinesOf(capture, kUnit), c.lines);
    // Not connected and no access point, so only the start event is stored before the logins.
    manager.WiFiEvent(1, 1, 0, 0, true, false, nullptr);
    for (int cnr = 1; cnr <= 3; ++cnr) manager.PremiumLoginSuccess(cnr, u"spot");
    EXPECT_EQ(EventTypes(Report(manager)), c.events);
  }
}

// A second manager on the same install folder, in this process or another, gets no
// behaviour manager while the first one lives.
TEST_F(StatisticsOnTheStoreTest, OneManagerPerInstallFolder) {
  // The first manager holds the install folder's lock for as long as it lives.
  auto first = std::make_unique<CStatisticsManager>();
  {
    CLogCapture capture;
    CStatisticsManager second;
    zavo::cl::ReqBehavior report;
    EXPECT_FALSE(second.GetStatisticsReport(report));
    // The refusal is traced at site 1 with message 1374, carrying the lock file's path and the
    // reason. The report then fails with 1310 as if no manager were given.
    const CZavoString lockFile = hostbridge_testing::Z(mBox.Home() / "behave.lock");
    const std::vector<SLogLine> want = {
        hostbridge_testing::Line(0, kUnit, 1, 1, 1374, lockFile + u"|in use by another process|"),
        L(1, 1310),
    };
    EXPECT_EQ(LinesOf(capture, kUnit), want);
  }
  // Releasing the first manager frees the lock, so the third one gets a behaviour manager, but the
  // store has no items.
  first.reset();
  CLogCapture capture;
  CStatisticsManager third;
  zavo::cl::ReqBehavior report;
  EXPECT_FALSE(third.GetStatisticsReport(report));
  EXPECT_EQ(LinesOf(capture, kUnit), std::vector<SLogLine>{L(3, 1311)});  // a manager, no items
}

// A lock file that cannot be used at all is a refusal too, with the system's reason.
TEST_F(StatisticsOnTheStoreTest, UnusableLockFileMeansNoManager) {
  // A folder where the lock file should be makes the lock unusable. The reason traced is the
  // system's text, and the store file is never created.
  fs::create_directories(mBox.Home() / "behave.lock");  // a folder in its place
  CLogCapture capture;
  CStatisticsManager manager;
  zavo::cl::ReqBehavior report;
  EXPECT_FALSE(manager.GetStatisticsReport(report));
  const CZavoString lockFile = hostbridge_testing::Z(mBox.Home() / "behave.lock");
  const std::vector<SLogLine> want = {
      hostbridge_testing::Line(0, kUnit, 1, 1, 1374, lockFile + u"|Is a directory|"),
      L(1, 1310),
  };
  EXPECT_EQ(LinesOf(capture, kUnit), want);
  EXPECT_FALSE(fs::exists(mBox.Home() / "behave_storage.bin"));
}

}  // namespace
