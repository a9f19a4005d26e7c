// The behaviour manager driven by notifications, checked through real reports read back from
// real files.
#include <corekit/throwable.h>
#include <gtest/gtest.h>
#include <usagestats/behavior_mgr.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <usagestats_testing/recording_logger.h>
#include <usagestats_testing/recursive_threads.h>
#include <usagestats_testing/report_view.h>
#include <usagestats_testing/file_fixture.h>

namespace zvbehave {
namespace {

using namespace notif;
using usagestats_testing::EventView;
using usagestats_testing::MeasureView;
using usagestats_testing::ReportView;

using Step = std::function<void(BehaviorMgrItf&)>;

// Times of the simulated day: T(s) is s seconds after its start, in ms since 1970.
constexpr int64_t kDayStart = 1'700'000'000'000;
// Converts whole seconds to milliseconds after kDayStart, so T(12) - T(10) is the 2000 ms seen in
// expected durations.
constexpr int64_t T(int64_t seconds) { return kDayStart + seconds * 1000; }

const char kBssidA[] = "\x00\x11\x22\x33\x44\xC5";
const char kBssidB[] = "\xAA\xBB\xCC\xDD\xEE\xFF";

// Narrows each UTF-16 unit to a char, so only ASCII texts such as the exception messages compare
// faithfully.
std::string Ascii(const zvlang::CZvString& s) {
  std::string out;
  for (int i = 0; i < s.length(); ++i) out += static_cast<char>(s.charAt(i));
  return out;
}

// The length is given as 6, so Set takes exactly six bytes of the array whatever their values.
SPtr<zvtypes::Bssid> MakeBssid(const char* bytes) {
  SPtr<zvtypes::Bssid> b = zvtypes::Bssid::Create();
  b->Set(bytes, 6);
  return b;
}

// Captures the arguments by value and builds a new notification of type N each time the step runs,
// so one step can be run again after a restart.
template <class N, class... Args>
Step Send(Args... args) {
  return [=](BehaviorMgrItf& mgr) { mgr.Notify(N(args...)); };
}

// The defaults give a start with Wi-Fi on, mode 0, no cellular connection and zero counters; cases
// override single fields by designated initializers.
struct StartArgs {
  TWiFiState::T wifiState = TWiFiState::WIFI_STATE_ON;
  Traffic wifi = Traffic();
  int32_t mode = 0;
  bool cellConnected = false;
  Traffic cell = Traffic();
};

// Every start reports kBssidB with 0 as its fourth argument; the mode is a plain integer cast to
// the enum, so unknown modes such as 5 can be sent.
Step Start(int64_t t, StartArgs a = {}) {
  return [=](BehaviorMgrItf& mgr) {
    mgr.Notify(ZavoStart(t, a.wifiState, a.wifi, 0, static_cast<TZavoConnMode::T>(a.mode),
                         a.cellConnected, a.cell, MakeBssid(kBssidB)));
  };
}
Step Shutdown(int64_t t) { return Send<ZavoShutdown>(t); }
Step Connecting(int64_t t, int32_t mode) {
  return Send<ZavoStartsConnecting>(t, static_cast<TZavoConnMode::T>(mode));
}
// The access point's counters become the base of later TrafficWiFi figures: in the idle case,
// 1200,1100 here and 1300,1300 later give 100 and 200.
Step Ap(int64_t t, int64_t rx = 0, int64_t tx = 0) {
  return Send<ApStart>(t, int64_t{5}, Traffic(rx, tx));
}
// Defaults to kBssidA, the BSSID that Plain puts in every expected measurement.
Step Connected(int64_t t, const char* bssid = kBssidA) {
  return [=](BehaviorMgrItf& mgr) {
    mgr.Notify(ZavoConnectingResult(t, TConnectingResult::CONNECTING_SUCCEEDED, MakeBssid(bssid)));
  };
}
Step Failed(int64_t t) {
  return [=](BehaviorMgrItf& mgr) {
    mgr.Notify(ZavoConnectingResult(t, TConnectingResult::CONNECTING_FAILED, SPtr<zvtypes::Bssid>()));
  };
}
Step WiFi(int64_t t, int64_t rx, int64_t tx) { return Send<TrafficWiFi>(t, rx, tx); }
Step Cell(int64_t t, int64_t rx, int64_t tx) { return Send<TrafficCell>(t, rx, tx); }
Step Sync(int64_t t, int64_t gmt, int64_t server) { return Send<SyncTime>(t, gmt, server); }
Step Disconnected(int64_t t) { return Send<WiFiNetworkDisconnected>(t); }
Step Abort(int64_t t) { return Send<AbortCurrentMeasurement>(t); }
Step Update(int64_t t, int64_t version) { return Send<ZavoVersionUpdate>(t, version); }
Step PremiumFailure(int64_t t, int64_t cnr, const char16_t* spot, int32_t reason) {
  return [=](BehaviorMgrItf& mgr) { mgr.Notify(ZavoPremiumLoginFailure(t, cnr, spot, reason)); };
}
Step PremiumSuccess(int64_t t, int64_t cnr, const char16_t* spot) {
  return [=](BehaviorMgrItf& mgr) { mgr.Notify(ZavoPremiumLoginSuccess(t, cnr, spot)); };
}

// A connection in mode 0 from connecting to its result, with no traffic.
std::vector<Step> Connect(int64_t t) {
  // Connecting at t, the access point at t+1000 and the result at t+2000 give Plain its
  // totalConnTm of 2000 and apConnTm of 1000.
  return {Connecting(t, 0), Ap(t + 1000), Connected(t + 2000)};
}

// Concatenates the parts in the order given, so notifications run exactly as listed.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A measurement of Connect(t) ended at end with no traffic, as reported before any clock
// synchronisation (the report then fills the server time with the local one).
MeasureView Plain(int64_t t, int64_t end) {
  MeasureView m;
  // cnu is 0 with no CnuChange sent, whereas StartEvent defaults to -1 for events stored before
  // any measurement was concluded.
  m.cnu = 0;
  m.crTmLcl = m.crTmSrvr = t + 2000;
  m.duration = end - (t + 2000);
  m.sessType = 0;
  m.totalConnTm = 2000;
  m.apConnTm = 1000;
  m.bssid.assign(kBssidA, 6);
  return m;
}

// Start events are recType 2; their duration is the time since the previous shutdown, e.g. 90000
// for a start at T(100) after a shutdown at T(10).
EventView StartEvent(int64_t t, int64_t duration = 0, int64_t cnu = -1) {
  EventView e;
  e.recType = 2;
  e.cnu = cnu;
  e.evTmLcl = e.evTmSrvr = t;
  e.duration = duration;
  return e;
}

// Server time equals local time, as in reports with no synchronisation.
EventView EventAt(int32_t recType, int64_t t, int64_t cnu) {
  EventView e;
  e.recType = recType;
  e.cnu = cnu;
  e.evTmLcl = e.evTmSrvr = t;
  return e;
}

// mgr_ is created on the fixture's folder in SetUp and released in TearDown before the base class
// tears down.
class BehaviorMgrTest : public usagestats_testing::FileServiceTest {
 protected:
  void SetUp() override {
    FileServiceTest::SetUp();
    Open();
  }
  void TearDown() override {
    mgr_ = nullptr;
    FileServiceTest::TearDown();
  }

  void Open() {
    mgr_ = BehaveFactory::Create(Name(""));
    ASSERT_TRUE(mgr_);
  }
  // A new manager on the same folder, as after the process ended.
  void Restart() {
    mgr_ = nullptr;
    Open();
  }

  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) step(*mgr_);
  }

  // Asks at T(100000), after every time the tests use, and checks the return code: 0 with items,
  // -1005 for an empty store.
  ReportView Report(int32_t expected = 0) {
    zavo::cl::ReqBehavior report;
    EXPECT_EQ(mgr_->GetReport(report, T(100000)), expected);
    return usagestats_testing::ViewOf(report);
  }
  void Done(int64_t t, bool success) { mgr_->Notify(BehaviorReportDone(t, success)); }
  // Every file gone, as on a new machine.
  void ClearFolder() {
    // The manager is released before its files go; Restart must follow before any further step.
    mgr_ = nullptr;
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
      std::filesystem::remove(entry.path());
    }
  }
  // Reports, acknowledges with success and returns what was reported.
  ReportView Drain(int64_t t) {
    // A successful acknowledgement removes the reported items, so the store holds only what comes
    // next.
    ReportView view = Report();
    Done(t, true);
    return view;
  }

  // The manager's own lines.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const auto& line : logger_.Lines()) {
      // Keeps the lines of the "Behavior Mgr" module only, dropping those of every other module.
      if (line.module == "Behavior Mgr") lines.push_back(line.message);
    }
    return lines;
  }
  bool HasLine(const std::string& text) {
    for (const auto& line : Lines()) {
      if (line == text) return true;
    }
    return false;
  }

  usagestats_testing::RecordingLogger logger_;
  usagestats_testing::RecursiveThreads threads_;
  SPtr<BehaviorMgrItf> mgr_;
};

// ---- Connections that become measurements ---------------------------------------------------

struct ConnectionCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<MeasureView> measurements;
};

TEST_F(BehaviorMgrTest, ConnectionsBecomeMeasurementsFieldByField) {
  // The Sync below gives server T(0) - 3'605'000, so each server time in that case is the local
  // one minus o.
  const int64_t o = 3'605'000;  // local minus server after the synchronisation below
  std::vector<ConnectionCase> cases;
  {
    // The start's (100,50) equals the access point's figures, so WiFi(1100,2050) counts 1000 and
    // 2000; apConnTm is T(15)-T(12), totalConnTm T(15)-T(10), duration T(60)-T(15).
    MeasureView m = Plain(T(10), T(60));
    m.wifiRx = 1000;
    m.wifiTx = 2000;
    m.cellRx = 10;
    m.cellTx = 20;
    m.apConnTm = 3000;
    m.totalConnTm = 5000;
    m.crTmLcl = m.crTmSrvr = T(15);
    m.duration = 45000;
    cases.push_back({"mode 0 from connecting to a disconnection",
                     {Start(T(0), {.wifi = Traffic(100, 50)}), Connecting(T(10), 0),
                      Ap(T(12), 100, 50), Connected(T(15)), WiFi(T(20), 1100, 2050),
                      Cell(T(25), 10, 20), Disconnected(T(60))},
                     {m}});
  }
  {
    // Started while connecting in mode 1, identifiers set, a synchronised clock; filters seen
    // before the connection result are forgotten by it.
    MeasureView m;
    m.cnu = 77;
    m.cnr = 88;
    m.crTmLcl = T(5);
    // Created at the result at T(5), with the server time shifted by the synchronised offset.
    m.crTmSrvr = T(5) - o;
    m.duration = 60000;
    m.sessType = 1;
    m.wifiRx = 500;
    m.wifiTx = 600;
    m.bw = 5000;
    m.connDev = 4;
    m.connDevBitmask = static_cast<int64_t>(0x8000000000000008u);
    m.bssid.assign(kBssidA, 6);
    cases.push_back(
        {"started while connecting, identifiers, devices and filters",
         {Sync(T(0), T(0) - 3'600'000, T(0) - 3'605'000), Send<CnuChange>(T(1), int64_t{77}),
          Send<CnrChange>(T(1), int64_t{88}),
          Start(T(2), {.wifiState = TWiFiState::WIFI_STATE_CONNECTING, .mode = 1}),
          Send<ConnectedDevices>(T(3), 4), Send<ConnectedDeviceFilter>(T(3), char{1}),
          Send<Bandwidth>(T(3), 5000), Connected(T(5)), Send<ConnectedDeviceFilter>(T(6), char{3}),
          Send<ConnectedDeviceFilter>(T(6), static_cast<char>(-1)), WiFi(T(7), 500, 600),
          Disconnected(T(65))},
         {m}});
  }
  {
    // An association without a connecting phase is mode 1 with no connection times.
    MeasureView m = Plain(0, 0);
    // Counted from the access point's (1200,1100), not the start's (1000,1000); the duration runs
    // from the result at T(3) to WiFiOff at T(20).
    m.crTmLcl = m.crTmSrvr = T(3);
    m.duration = 17000;
    m.sessType = 1;
    m.totalConnTm = m.apConnTm = -1;
    m.wifiRx = 100;
    m.wifiTx = 200;
    cases.push_back({"access point while idle",
                     {Start(T(0), {.wifi = Traffic(1000, 1000)}), Ap(T(1), 1200, 1100),
                      Connected(T(3)), WiFi(T(10), 1300, 1300), Send<WiFiOff>(T(20))},
                     {m}});
  }
  {
    MeasureView m = Plain(T(1), T(10));
    // The access point time still counts: result at T(3) minus access point at T(2) gives 1000.
    m.sessType = 1;
    m.totalConnTm = -1;
    cases.push_back({"mode 1 with a connecting phase has no total connection time",
                     {Start(T(0)), Connecting(T(1), 1), Ap(T(2)), Connected(T(3)),
                      Disconnected(T(10))},
                     {m}});
  }
  {
    // The smaller figure ends the open measurement first; the new figures count from 0, and
    // the next association (reporting 0 again) carries them into the next measurement.
    MeasureView first = Plain(T(1), T(9));
    // The first measurement ends at T(9), where the figure went backwards, with the 1000 counted
    // before it.
    first.wifiRx = first.wifiTx = 1000;
    MeasureView second = Plain(T(20), T(40));
    // 300,200 counted from zero after the drop, plus 800,700 counted from the next access point's
    // zero.
    second.wifiRx = 300 + 800;
    second.wifiTx = 200 + 700;
    cases.push_back({"a Wi-Fi counter that goes backwards",
                     Join({{Start(T(0))}, Connect(T(1)),
                           {WiFi(T(5), 1000, 1000), WiFi(T(9), 300, 200)}, Connect(T(20)),
                           {WiFi(T(30), 800, 700), Disconnected(T(40))}}),
                     {first, second}});
  }
  {
    // A disconnection before the result keeps the bytes for the next measurement.
    MeasureView m = Plain(T(10), T(30));
    // The 100 and 100 of the failed attempt plus 150 and 160 counted in this measurement.
    m.wifiRx = 100 + 150;
    m.wifiTx = 100 + 160;
    cases.push_back({"Wi-Fi bytes of a failed attempt carried over",
                     Join({{Start(T(0)), Connecting(T(1), 0), Ap(T(2)), WiFi(T(3), 100, 100),
                            Disconnected(T(4))},
                           Connect(T(10)), {WiFi(T(20), 150, 160), Disconnected(T(30))}}),
                     {m}});
  }
  {
    MeasureView m = Plain(T(1), T(10));
    // The negative figure is stored as reported, not taken from the start's 100.
    m.cellRx = m.cellTx = -1;
    cases.push_back({"a negative cell counter",
                     Join({{Start(T(0), {.cellConnected = true, .cell = Traffic(100, 100)})},
                           Connect(T(1)), {Cell(T(5), -1, -1), Disconnected(T(10))}}),
                     {m}});
  }
  {
    // The counter reset adds what it had counted to the carried cell traffic.
    MeasureView m = Plain(T(1), T(10));
    // 150-100=50 and 130-100=30 before the drop, then 20 and 10 from zero: 70 and 40.
    m.cellRx = 70;
    m.cellTx = 40;
    cases.push_back({"a cell counter that goes backwards",
                     Join({{Start(T(0), {.cellConnected = true, .cell = Traffic(100, 100)})},
                           Connect(T(1)),
                           {Cell(T(5), 150, 130), Cell(T(6), 20, 10), Disconnected(T(10))}}),
                     {m}});
  }
  {
    MeasureView m = Plain(T(1), T(10));
    // 1010-1000=10 and 1020-1000=20 while found; after CellOff, 20,20 counts from zero: 30 and 40.
    m.cellRx = 30;
    m.cellTx = 40;
    cases.push_back({"cell found and lost",
                     Join({{Start(T(0))}, Connect(T(1)),
                           {Send<CellFound>(T(2), Traffic(1000, 1000)), Cell(T(3), 1010, 1020),
                            Send<CellOff>(T(4)), Cell(T(5), 20, 20), Disconnected(T(10))}}),
                     {m}});
  }
  {
    MeasureView m = Plain(T(10), T(20));
    cases.push_back({"the second synchronisation moves the clock by exactly ten minutes",
                     Join({{Start(T(0)), Sync(T(1), T(1), T(1)),
                            Sync(T(2), T(2) - 600'000, T(2) - 600'000)},
                           Connect(T(10)), {Disconnected(T(20))}}),
                     {[&] {
                       MeasureView v = m;
                       // After the second synchronisation local minus server is 600'000, applied
                       // to the result time T(12).
                       v.crTmSrvr = T(12) - 600'000;
                       return v;
                     }()}});
  }
  // Each case acknowledges its report, then starts on an empty folder with a new manager.
  for (const auto& [name, steps, expected] : cases) {
    SCOPED_TRACE(name);
    Run(steps);
    const ReportView report = Report();
    EXPECT_EQ(report.measurements, expected);
    Done(T(99999), true);
    ClearFolder();
    Restart();
  }
}

// ---- Measurements that are not stored -------------------------------------------------------

TEST_F(BehaviorMgrTest, IgnoredMeasurementsAreNotStoredAndTheNextOneIs) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // After each case a new start and a connection at T(30) follow, whose result at T(32) must be
  // the only stored measurement.
  const Case cases[] = {
      {"a LAN period aborts it", Join({Connect(T(1)), {Abort(T(5)), Disconnected(T(10))}})},
      {"a failed connection result",
       {Connecting(T(1), 0), Ap(T(2)), Failed(T(3)), Disconnected(T(10))}},
      {"a mode that was never known",
       {Shutdown(T(1)), Start(T(2), {.wifiState = TWiFiState::WIFI_STATE_CONNECTING, .mode = 5}),
        Connected(T(3)), Disconnected(T(10))}},
      {"concluded while not started",
       Join({{Shutdown(T(1))}, Connect(T(2)), {Disconnected(T(10))}})},
      {"a clock moved by more than ten minutes",
       Join({{Sync(T(1), T(1), T(1)), Sync(T(2), T(2) - 600'001, T(2) - 600'001)},
             Connect(T(3)), {Disconnected(T(10))}})},
      {"the gap between GMT and server moved by more than ten minutes",
       Join({{Sync(T(1), T(1), T(1)), Sync(T(2), T(2), T(2) + 600'001)}, Connect(T(3)),
             {Disconnected(T(10))}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run({Start(T(0))});
    Run(c.steps);
    Run({Start(T(20))});
    Run(Connect(T(30)));
    Run({Disconnected(T(40))});
    const ReportView report = Drain(T(50));
    ASSERT_EQ(report.measurements.size(), 1u);
    // The result time of the connection made after the case proves the case itself stored nothing.
    EXPECT_EQ(report.measurements[0].crTmLcl, T(32));
    ClearFolder();
    Restart();
  }
}

TEST_F(BehaviorMgrTest, TheFirstSynchronisationNeverIgnoresTheMeasurement) {
  Run(Join({{Start(T(0)), Sync(T(1), T(1) - 3'600'000, T(1) - 3'600'000 - 5000)}, Connect(T(2)),
            {Disconnected(T(10))}}));
  const ReportView report = Report();
  ASSERT_EQ(report.measurements.size(), 1u);
  // The first synchronisation's offset of 3'605'000 applies to the result time T(4), with no
  // ten-minute check against an earlier clock.
  EXPECT_EQ(report.measurements[0].crTmSrvr, T(4) - 3'605'000);
  // Stored before the clock was known: the report fills in the server time with its offset.
  EXPECT_EQ(report.events[0].evTmSrvr, T(0) - 3'605'000);
}

// ---- Shutdown and restart -------------------------------------------------------------------

// A shutdown reports the cellular bytes of an open measurement once, and carries the rest over
// to the first measurement after the next start.
TEST_F(BehaviorMgrTest, ShutdownCountsCellBytesOnce) {
  struct Case {
    const char* name;
    std::vector<Step> beforeShutdown;
    bool measured;  // the open measurement is stored by the shutdown
    int64_t nextRx, nextTx;
    int64_t shutdownCnu;  // that of the parameters once a measurement was concluded
  };
  // Against the start's cell counter (1000,1000), 1100,1200 counts 100 and 200.
  const std::vector<Step> cellBytes = {Cell(T(5), 1100, 1200)};
  // With no stored measurement the 100,200 carries over and joins the next one's 10,20; the
  // shutdown event's cnu is 0 only where a connection had reached its result, even one aborted
  // later.
  const Case cases[] = {
      {"an open connection", Join({Connect(T(1)), cellBytes}), true, 10, 20, 0},
      {"an ignored connection", Join({Connect(T(1)), {Abort(T(4))}, cellBytes}), false, 110, 220,
       0},
      {"a connection still connecting", Join({{Connecting(T(1), 0), Ap(T(2))}, cellBytes}), false,
       110, 220, -1},
      {"no connection", cellBytes, false, 110, 220, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run({Start(T(0), {.cellConnected = true, .cell = Traffic(1000, 1000)})});
    Run(c.beforeShutdown);
    Run({Shutdown(T(10))});
    Restart();
    Run({Start(T(100), {.cellConnected = true, .cell = Traffic(0, 0)})});
    Run(Connect(T(101)));
    Run({Cell(T(105), 10, 20), Disconnected(T(110))});
    const ReportView report = Drain(T(120));

    std::vector<MeasureView> expected;
    if (c.measured) {
      MeasureView first = Plain(T(1), T(10));
      first.cellRx = 100;
      first.cellTx = 200;
      expected.push_back(first);
    }
    MeasureView next = Plain(T(101), T(110));
    next.cellRx = c.nextRx;
    next.cellTx = c.nextTx;
    expected.push_back(next);
    EXPECT_EQ(report.measurements, expected);
    // The start at T(100) has a duration of 90000, the gap since the shutdown at T(10).
    const std::vector<EventView> events = {StartEvent(T(0)), EventAt(3, T(10), c.shutdownCnu),
                                           StartEvent(T(100), 90000)};
    EXPECT_EQ(report.events, events);
    ClearFolder();
    Restart();
  }
}

TEST_F(BehaviorMgrTest, RestartAfterAnUpdateKeepsTheFilesAndForgetsWhatWasInMemory) {
  mgr_->SetMaxItems(3);
  Run({Start(T(0)), Send<CnuChange>(T(1), int64_t{42}), Shutdown(T(10))});
  Restart();
  Run({Start(T(70)), Update(T(70), 0x0001000200030004), PremiumFailure(T(80), 9, u"spot", 3)});
  const ReportView report = Report();
  // recType 6 carries the new version in clVer; the start before it shows 60000 ms since the
  // shutdown at T(10).
  EventView update = EventAt(6, T(70), -1);
  update.clVer = 0x0001000200030004;
  EventView failure = EventAt(9, T(80), -1);
  failure.cnr = 9;
  failure.ssid = u"spot";
  failure.failReason = 3;
  // The limit of 3 was lost with the process: all five events are there.
  const std::vector<EventView> expected = {StartEvent(T(0)), EventAt(3, T(10), -1),
                                           StartEvent(T(70), 60000), update, failure};
  EXPECT_EQ(report.events, expected);
}

// ---- Events ---------------------------------------------------------------------------------

TEST_F(BehaviorMgrTest, PremiumLoginSuccessKeepsTheFailureReasonOfTheEventBefore) {
  // The synchronisation makes local minus server 1000, so each server time is one second before
  // its local time.
  Run({Sync(T(0), T(0), T(0) - 1000), Start(T(1)), PremiumFailure(T(2), 11, u"Caf\u00e9", 7),
       PremiumSuccess(T(3), 12, u"lobby")});
  const ReportView report = Report();
  ASSERT_EQ(report.events.size(), 3u);
  EventView failure = EventAt(9, T(2), -1);
  failure.evTmSrvr = T(2) - 1000;
  failure.cnr = 11;
  failure.ssid = u"Caf\u00e9";
  failure.failReason = 7;
  EventView success = EventAt(10, T(3), -1);
  success.evTmSrvr = T(3) - 1000;
  success.cnr = 12;
  success.ssid = u"lobby";
  // Taken from the failure before, although no reason is given with the success.
  success.failReason = 7;
  EXPECT_EQ(report.events[1], failure);
  EXPECT_EQ(report.events[2], success);
}

// ---- Reports --------------------------------------------------------------------------------

TEST_F(BehaviorMgrTest, AnEmptyStoreHasNoReport) {
  EXPECT_FALSE(mgr_->HasReport());
  // An empty store gives -1005 and leaves both lists null, not empty.
  const ReportView report = Report(-1005);
  EXPECT_TRUE(report.measureListNull);
  EXPECT_TRUE(report.eventListNull);
  EXPECT_TRUE(HasLine("Behavior report requested when no report is available"));
}

TEST_F(BehaviorMgrTest, ItemsWaitWhileAReportIsOutstanding) {
  Run(Join({{Start(T(0))}, Connect(T(1)), {Disconnected(T(10))}}));
  const ReportView first = Report();
  ASSERT_EQ(first.measurements.size(), 1u);
  ASSERT_EQ(first.events.size(), 1u);

  // Concluded while the report is out: not in the store, nor in a second report.
  Run(Join({Connect(T(20)), {Disconnected(T(30)), PremiumSuccess(T(31), 1, u"a")}}));
  const ReportView again = Report();
  // The second report repeats the first; the waiting items stay out of the store until an
  // acknowledgement.
  EXPECT_EQ(again.measurements, first.measurements);
  EXPECT_EQ(again.events, first.events);

  // A failed report keeps the old items; the waiting ones follow them.
  Done(T(40), false);
  const ReportView afterFailure = Report();
  ASSERT_EQ(afterFailure.measurements.size(), 2u);
  EXPECT_EQ(afterFailure.measurements[0], first.measurements[0]);
  // After the failed acknowledgement the waiting measurement follows the old one.
  EXPECT_EQ(afterFailure.measurements[1], Plain(T(20), T(30)));
  ASSERT_EQ(afterFailure.events.size(), 2u);
  // The waiting premium success (recType 10) follows the kept start event.
  EXPECT_EQ(afterFailure.events[1].recType, 10);

  // Items concluded during a successful report are all that is left after it.
  Run(Join({Connect(T(50)), {Disconnected(T(60))}}));
  Done(T(70), true);
  const ReportView afterSuccess = Report();
  EXPECT_EQ(afterSuccess.measurements, std::vector<MeasureView>{Plain(T(50), T(60))});
  EXPECT_TRUE(afterSuccess.events.empty());
  // With no events the list is null, as for an empty store.
  EXPECT_TRUE(afterSuccess.eventListNull);

  Done(T(80), true);
  EXPECT_FALSE(mgr_->HasReport());
  // Moving the waiting items into the store after an acknowledgement is traced with this line.
  EXPECT_TRUE(HasLine("Pending items saved"));
}

TEST_F(BehaviorMgrTest, TheLimitKeepsItsLastSlotForTheLimitEventAndAReportClearsIt) {
  // Four slots: the start event and two measurements fill three, and the last one is held for the
  // limit event.
  mgr_->SetMaxItems(4);
  Run(Join({{Start(T(0))}, Connect(T(1)), {Disconnected(T(10))}, Connect(T(11)),
            {Disconnected(T(20))}}));
  // The third measurement finds one free slot: the limit event takes it.
  Run(Join({Connect(T(21)), {Disconnected(T(30))}}));
  Run({PremiumSuccess(T(31), 1, u"dropped")});
  Run(Join({Connect(T(32)), {Disconnected(T(40))}}));

  const ReportView full = Report();
  EXPECT_EQ(full.measurements,
            (std::vector<MeasureView>{Plain(T(1), T(10)), Plain(T(11), T(20))}));
  // The limit event (recType 4) takes the time of the refused third measurement, T(30); the
  // success at T(31) and the measurement ending at T(40) are dropped.
  const std::vector<EventView> events = {StartEvent(T(0)), EventAt(4, T(30), 0)};
  EXPECT_EQ(full.events, events);
  EXPECT_TRUE(HasLine("Cannot store measurement, limit exceeded."));
  EXPECT_TRUE(HasLine("Cannot store event, limit exceeded"));

  Done(T(90), true);
  const ReportView cleared = Report();
  EXPECT_TRUE(cleared.measurements.empty());
  // The reused event record still holds the dropped event's spot.
  EventView event = EventAt(5, T(90), 0);
  event.duration = 60000;
  event.cnr = 1;
  event.ssid = u"dropped";
  EXPECT_EQ(cleared.events, std::vector<EventView>{event});

  // A successful report that did not free a full store records nothing.
  Done(T(95), true);
  EXPECT_FALSE(mgr_->HasReport());
}

TEST_F(BehaviorMgrTest, WithTheDefaultLimitItemNumberOneThousandIsTheLimitEvent) {
  Run({Start(T(0))});
  // The start event plus 998 successes fill 999 slots; success 999 meets the last slot and becomes
  // the limit event, and success 1000 is dropped.
  for (int i = 1; i <= 1000; ++i) Run({PremiumSuccess(T(i), i, u"s")});
  const ReportView report = Report();
  ASSERT_EQ(report.events.size(), 1000u);
  // Index 998 is the 998th success, the last one stored.
  EXPECT_EQ(report.events[998].recType, 10);
  EXPECT_EQ(report.events[998].cnr, 998);
  EXPECT_EQ(report.events[999].recType, 4);
  EXPECT_EQ(report.events[999].evTmLcl, T(999));
}

TEST_F(BehaviorMgrTest, SetMaxItemsRefusesWithExactTexts) {
  Run({Start(T(0))});
  for (int i = 1; i < 8; ++i) Run({PremiumSuccess(T(i), i, u"s")});
  try {
    mgr_->SetMaxItems(1);
    FAIL() << "1 was accepted";
  } catch (const zvlang::IllegalArgumentException& e) {
    EXPECT_EQ(Ascii(e.getMessage()),
              "BehaviorMgr: Cannot set max items to 1. Must be 2 or more");
  }
  // Ten is accepted with 8 items stored (the start plus seven successes), but after a ninth item
  // the same ten is refused.
  mgr_->SetMaxItems(10);  // 8 stored
  Run({PremiumSuccess(T(9), 9, u"s")});
  try {
    mgr_->SetMaxItems(10);
    FAIL() << "10 was accepted with 9 items stored";
  } catch (const zvlang::IllegalStateException& e) {
    EXPECT_EQ(Ascii(e.getMessage()),
              "BehaviorMgr: Cannot set max items to 10, because there are already 9 items in "
              "the report");
  }
}

// ---- Refusals and traces --------------------------------------------------------------------

TEST_F(BehaviorMgrTest, OutOfOrderNotificationsChangeNothingAndSayWhy) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string line;
    int level;
  };
  // Each case starts the manager, runs its steps and must log the exact text at the given level,
  // whatever else is logged.
  const Case cases[] = {
      {"a result while idle", {Connected(T(1))}, "ZavoConnectingResult when state was0",
       zvlogger::TLogLevel::ZV_ERROR},
      {"an access point while connected", Join({Connect(T(1)), {Ap(T(5))}}),
       "ApStart called when connected", zvlogger::TLogLevel::ZV_ERROR},
      {"connecting while connected", Join({Connect(T(1)), {Connecting(T(5), 0)}}),
       "Got ZavoStartsConnecting when already connected.", zvlogger::TLogLevel::ZV_DEBUG},
      {"a mode out of range", {Connecting(T(1), 3)}, "Bad conn mode: 3",
       zvlogger::TLogLevel::ZV_ERROR},
      {"a disconnection without a connection", {Disconnected(T(1))},
       "HandleEndOfConnection called when there was not WiFi connection",
       zvlogger::TLogLevel::ZV_INFO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logger_.Clear();
    Run({Start(T(0))});
    Run(c.steps);
    bool found = false;
    // Every line with the text must have the level, and at least one such line must exist.
    for (const auto& line : logger_.Lines()) {
      if (line.message == c.line) {
        found = true;
        EXPECT_EQ(line.level, c.level);
      }
    }
    EXPECT_TRUE(found) << c.line;
    ClearFolder();
    Restart();
  }
}

TEST_F(BehaviorMgrTest, TracesNameTheNotificationAndItsData) {
  logger_.Clear();
  // The start's trace prints the Wi-Fi state and mode as numbers, kBssidB in hex, and each counter
  // pair on its own indented line.
  Run({Start(T(0), {.wifiState = TWiFiState::WIFI_STATE_CONNECTING,
                    .wifi = Traffic(5, 6),
                    .mode = 2,
                    .cellConnected = true,
                    .cell = Traffic(7, 8)}),
       Send<CnrChange>(T(1), int64_t{123}), WiFi(T(2), 10, 11)});
  const std::vector<std::string> lines = Lines();
  const std::vector<std::string> expected = {
      "ZavoStart notification: wifiState=2, init=2, bssid=AA-BB-CC-DD-EE-FF, cell=true",
      "  wifiTraffic: Rx = 5, Tx = 6",
      "  cellTraffic: Rx = 7, Tx = 8",
  };
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), expected);
  EXPECT_TRUE(HasLine("CnrChange notification, cnr=123"));
  EXPECT_TRUE(HasLine("TrafficWiFi notification: Rx=10 +Tx+ 11, wifiConn=true"));
  // WiFi(10,11) minus the start's (5,6) leaves 5 and 5 not yet sent.
  EXPECT_TRUE(HasLine("  Not yet sent:           Rx=5, Tx=5"));

  // At the information level only information and errors get through.
  logger_.SetLevel(zvlogger::TLogLevel::ZV_INFO);
  logger_.Clear();
  Run({Send<CnrChange>(T(3), int64_t{124}), WiFi(T(4), 12, 13)});
  // Neither the CnrChange trace nor the indented detail lines get through at this level; only the
  // TrafficWiFi line does.
  EXPECT_EQ(Lines(), std::vector<std::string>{"TrafficWiFi notification: Rx=12 +Tx+ 13, "
                                              "wifiConn=true"});
}

}  // namespace
}  // namespace zvbehave
