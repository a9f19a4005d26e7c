// zavo-sim's figures: what the facade costs on top of the behaviour manager, and one report's
// road over loopback HTTP. Run as build/bench/zavo_sim_benchmark; the ratios are printed at the
// end, from the same run.
//
//   BM_DayThroughFacade     a day of 1000 connections through CCrossPlatform (3 engine calls
//                           each, 7 notifications, one stored measurement)
//   BM_DayStraightToManager the same 7 notifications handed straight to a behaviour manager
//   BM_ReportRoad           a report of 1000 items: GetStatisticsReport, the call's bytes, the
//                           POST to zavo-sim's test endpoint on 127.0.0.1, the reply's verdict,
//                           BehaviorReportDone
#include <benchmark/benchmark.h>
#include <hostbridge/cross_platform.h>
#include <msgcodec/msgcodec.h>
#include <netkinds/bssid.h>
#include <oslayer/settings_store.h>
#include <oslayer/time_man.h>
#include <sharedbase/logger.h>
#include <sharedbase/mac_addr.h>
#include <statestore/runtime_database.h>
#include <statestore/topology.h>
#include <stdlib.h>
#include <toolbox/reg_entries.h>
#include <usagestats/behavior_mgr.h>
#include <usagestats/notifications.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "report_road.h"

namespace {

namespace fs = std::filesystem;
using namespace zvbehave::notif;
using zvbehave::Traffic;

// Each benchmark iteration runs this many connections. The counters count 3 engine calls and 7
// notifications per connection, so each iteration counts 3000 calls and 7000 notifications.
constexpr int kConnections = 1000;
constexpr int64_t kDayStart = 1772409600000;  // 2026-03-02 00:00 UTC
// Milliseconds in a minute, 60000. Every Tick adds it, so one iteration of 1000 connections at
// three ticks each moves the simulated clock by 180,000,000 ms.
constexpr int64_t kMinute = 60 * 1000;

// Set by main before any benchmark runs. BM_DayStraightToManager keeps its manager's folder below
// it, and main removes the whole tree at the end.
fs::path gRoot;

// Every counter keeps growing across iterations, as an engine's would.
struct Engine {
  // Cumulative byte totals, so each traffic figure is at least the one before it.
  int64_t rx = 0;
  int64_t tx = 0;
  int64_t clock = kDayStart;
  // Adds a minute and returns the new time, so the first Tick gives kDayStart + 60000.
  int64_t Tick() { return clock += kMinute; }
};

// The same six bytes feed the facade's SAPInfo and the straight benchmark's Bssid, so both paths
// describe one access point.
const uint8_t kMac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0xC5};

// One connection through the facade: association, Internet, disconnection.
void ConnectionThroughFacade(CCrossPlatform& facade, SAPInfo& ap, Engine& e) {
  // The facade calls take no time argument, so the simulated clock is set before each of them.
  NTimeMan::SetSimulatedGmtMilliSec(e.Tick());
  facade.WiFiEvent(e.rx, e.tx, 0, 0, true, true, &ap);
  NTimeMan::SetSimulatedGmtMilliSec(e.Tick());
  // The += runs inside the argument list, so the call gets the new totals: rx goes from 0 to 1000
  // on the first connection.
  facade.InternetEvent(e.rx += 1000, e.tx += 100, &ap);
  NTimeMan::SetSimulatedGmtMilliSec(e.Tick());
  // Each connection adds 51000 to rx and 4100 to tx in all.
  facade.DisconnectEvent(e.rx += 50000, e.tx += 4000, 0, 0, &ap, false);
}

// The notifications the facade builds for those three calls (the start comes once, before).
void ConnectionStraight(zvbehave::BehaviorMgrItf& mgr, const SPtr<zvtypes::Bssid>& bssid,
                        Engine& e) {
  // Three ticks per connection, one per facade call in ConnectionThroughFacade, so both benchmarks
  // move their clocks alike. Notifications built for one facade call share its time.
  const int64_t t1 = e.Tick();
  mgr.Notify(ZavoStartsConnecting(t1, TZavoConnMode::CONN_MODE_0));
  mgr.Notify(ApStart(t1, 4711, Traffic(e.rx, e.tx)));
  const int64_t t2 = e.Tick();
  mgr.Notify(TrafficWiFi(t2, e.rx += 1000, e.tx += 100));
  mgr.Notify(ZavoConnectingResult(t2, TConnectingResult::CONNECTING_SUCCEEDED, bssid));
  const int64_t t3 = e.Tick();
  // The zero cell traffic matches the 0, 0 that ConnectionThroughFacade passes to DisconnectEvent.
  mgr.Notify(TrafficCell(t3, 0, 0));
  mgr.Notify(TrafficWiFi(t3, e.rx += 50000, e.tx += 4000));
  mgr.Notify(WiFiNetworkDisconnected(t3));
}

CCrossPlatform& Facade() {
  // A function-local static, so the lambda runs once, on the first call. The settings write
  // therefore comes before the run's first GetInstance.
  static CCrossPlatform& facade = [&]() -> CCrossPlatform& {
    // Room for a whole day and more: nothing is dropped at the limit.
    NSettingsStore::WriteValue(CZavoString(u"HKLM\\") + NRegEntries::APP_PROP_PATH,
                               NRegEntries::PROP_MAX_RECORDS, u"100000");
    return CCrossPlatform::GetInstance();
  }();
  return facade;
}

// Empties the facade's store between iterations.
void Purge(CCrossPlatform& facade) {
  zavo::cl::ReqBehavior report;
  // The store is acknowledged only when a report was produced. With nothing stored, nothing is
  // called.
  if (facade.GetStatisticsReport(report)) facade.BehaviorReportDone(true);
}

// Only the connections are timed; PauseTiming keeps the purge out. Engine e lives across
// iterations, so its clock and counters keep growing.
void BM_DayThroughFacade(benchmark::State& state) {
  CCrossPlatform& facade = Facade();
  SAPInfo ap(4711, CMacAddr(kMac), false);
  Engine e;
  for (auto _ : state) {
    for (int i = 0; i < kConnections; ++i) ConnectionThroughFacade(facade, ap, e);
    state.PauseTiming();
    Purge(facade);
    state.ResumeTiming();
  }
  // kIsIterationInvariantRate multiplies the value by the iterations and divides by the elapsed
  // time. For example, 3000 calls in 30 ms per iteration gives 100000 calls/s.
  state.counters["engine_calls/s"] =
      benchmark::Counter(3.0 * kConnections, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["notifications/s"] =
      benchmark::Counter(7.0 * kConnections, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DayStraightToManager(benchmark::State& state) {
  Facade();  // its file, thread and logger services are the manager's too
  const fs::path dir = gRoot / "straight";
  fs::create_directories(dir);
  const std::string text = dir.string() + "/";
  SPtr<zvbehave::BehaviorMgrItf> mgr =
      zvbehave::BehaveFactory::Create(zvlang::CZvString(std::u16string(text.begin(), text.end()).c_str()));
  // This equals the facade's PROP_MAX_RECORDS value, so both paths keep the same number of items.
  mgr->SetMaxItems(100000);
  SPtr<zvtypes::Bssid> bssid = zvtypes::Bssid::Create();
  bssid->Set(reinterpret_cast<const char*>(kMac), 6);
  Engine e;
  // Takes the first tick, so the loop's first connection starts two minutes after kDayStart.
  mgr->Notify(ZavoStart(e.Tick(), TWiFiState::WIFI_STATE_ON, Traffic(0, 0), 4711,
                        TZavoConnMode::CONN_MODE_0, false, Traffic(0, 0), bssid));
  for (auto _ : state) {
    for (int i = 0; i < kConnections; ++i) ConnectionStraight(*mgr, bssid, e);
    state.PauseTiming();
    zavo::cl::ReqBehavior report;
    // A GetReport result of 0 is taken as a report produced, and BehaviorReportDone then
    // acknowledges it. This mirrors Purge and stays outside the timing.
    if (mgr->GetReport(report, e.clock) == 0) mgr->Notify(BehaviorReportDone(e.Tick(), true));
    state.ResumeTiming();
  }
  state.counters["notifications/s"] =
      benchmark::Counter(7.0 * kConnections, benchmark::Counter::kIsIterationInvariantRate);
}

// Turns the split around: filling the store is untimed, while the report's road is timed. Each of
// its four stages gets its own steady_clock sum.
void BM_ReportRoad(benchmark::State& state) {
  CCrossPlatform& facade = Facade();
  SAPInfo ap(4711, CMacAddr(kMac), false);
  Engine e;
  zavosim::LocalEndpoint endpoint;
  // Without an endpoint the run is marked as errored, and the function returns before the loop.
  if (!endpoint.Start(true)) {
    state.SkipWithError("no test endpoint");
    return;
  }
  zavosim::ServerUrl url;
  std::string why;
  zavosim::ParseServerUrl(endpoint.Url(), url, why);
  // A 256 KiB output buffer reused across iterations. SetDataSize(0) empties it before each build,
  // so no bytes from an earlier call stay in it.
  CZavoOutput call(256 * 1024);
  using Clock = std::chrono::steady_clock;
  double report = 0, bytes = 0, http = 0, ack = 0;
  int items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The purge comes first, so each report carries only this iteration's 1000 connections.
    Purge(facade);
    for (int i = 0; i < kConnections; ++i) ConnectionThroughFacade(facade, ap, e);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    zavo::cl::ReqBehavior behavior;
    facade.GetStatisticsReport(behavior);
    const auto t1 = Clock::now();
    call.SetDataSize(0);
    MsgCodecBuildRequest(zavosim::kMethod, std::strlen(zavosim::kMethod), behavior, call);
    const auto t2 = Clock::now();
    const zavosim::PostResult posted =
        zavosim::Post(url, std::string_view(call.Data(), call.DataSize()), 10);
    const zavosim::Verdict verdict = zavosim::JudgeReply(posted.status, posted.body);
    const auto t3 = Clock::now();
    // The acknowledgement gets the reply's verdict. Its cost is measured as the last stage.
    facade.BehaviorReportDone(verdict.success);
    const auto t4 = Clock::now();
    if (!verdict.success) state.SkipWithError(verdict.line.c_str());
    // Overwritten on each iteration, so the counter shows the last report's measurements plus
    // events.
    items = behavior.measureList.Count() + behavior.eventList.Count();
    auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    report += seconds(t1 - t0);
    bytes += seconds(t2 - t1);
    http += seconds(t3 - t2);
    ack += seconds(t4 - t3);
  }
  // Sums divided by iterations, in milliseconds. For example, 0.05 s of report time over 10
  // iterations gives report_ms 5.
  const double n = static_cast<double>(state.iterations());
  state.counters["items"] = items;
  state.counters["report_ms"] = report / n * 1e3;
  state.counters["call_bytes_ms"] = bytes / n * 1e3;
  state.counters["http_ms"] = http / n * 1e3;
  state.counters["ack_ms"] = ack / n * 1e3;
}

// Fixed iteration counts and real time. The ratio printed at the end uses each run's adjusted real
// time.
BENCHMARK(BM_DayThroughFacade)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DayStraightToManager)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReportRoad)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Keeps each benchmark's time per iteration and counters, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints as the console reporter does, then stores each run by name. A later run with the same
  // name overwrites the earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      mTime[run.benchmark_name()] = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) {
        mCounters[run.benchmark_name()][name] = counter.value;
      }
    }
  }
  // Runs once after all benchmarks. The facade/straight ratio is printed only when both times were
  // found and are positive.
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double facade = Find("BM_DayThroughFacade");
    const double straight = Find("BM_DayStraightToManager");
    if (facade > 0 && straight > 0) {
      std::printf("\nfacade / straight to the manager, time for a day of %d connections: %.3f\n",
                  kConnections, facade / straight);
    }
    for (const auto& [name, counters] : mCounters) {
      // rfind(prefix, 0) == 0 tests for a prefix, so full names such as
      // "BM_ReportRoad/iterations:10/real_time" match.
      if (name.rfind("BM_ReportRoad", 0) != 0) continue;
      // Shares are fractions of the sum of the four stage means. For example, 2 + 1 + 6 + 1 = 10
      // ms gives 0.20, 0.10, 0.60 and 0.10.
      const double total = counters.at("report_ms") + counters.at("call_bytes_ms") +
                           counters.at("http_ms") + counters.at("ack_ms");
      std::printf("report road for %.0f items: %.2f ms; shares: report %.2f, call bytes %.2f, "
                  "HTTP round trip and verdict %.2f, acknowledgement %.2f\n",
                  counters.at("items"), total, counters.at("report_ms") / total,
                  counters.at("call_bytes_ms") / total, counters.at("http_ms") / total,
                  counters.at("ack_ms") / total);
    }
  }

 private:
  // Returns the first time whose name starts with prefix, in map order. It returns 0 when none
  // does, and Finalize reads 0 as missing.
  double Find(const std::string& prefix) const {
    for (const auto& [name, time] : mTime) {
      if (name.rfind(prefix, 0) == 0) return time;
    }
    return 0;
  }
  std::map<std::string, double> mTime;
  std::map<std::string, std::map<std::string, double>> mCounters;
};

}  // namespace

int main(int argc, char** argv) {
  // Folders of the run's own: nothing in the user's home or /etc is touched.
  const char* tmp = std::getenv("TMPDIR");
  // Uses TMPDIR when it is set and non-empty, else /tmp. mkdtemp replaces XXXXXX in place and
  // creates the folder; on failure main exits with 1 before any benchmark runs.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zavo-sim-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) return 1;
  gRoot = pattern;
  // The variables set next point at these subfolders before any facade exists. The settings store
  // then resolves HKLM to machine/settings.ini and HKCU below config.
  for (const char* sub : {"home", "config", "data", "machine", "net"}) {
    fs::create_directories(gRoot / sub);
  }
  ::setenv("ZAVO_HOME", (gRoot / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (gRoot / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (gRoot / "data").c_str(), 1);
  ::setenv("ZAVO_MACHINE_CONFIG", (gRoot / "machine").c_str(), 1);
  CRuntimeDatabase::GetInstance().SetNetClassRoot(
      CZavoString::FromUtf8((gRoot / "net").string()));  // no wired interface
  CLogger::GetInstance().SetEnabled(false);  // the figures are the statistics', not the log's

  // Takes benchmark flags such as --benchmark_filter out of argv. The reporter passed next prints
  // the ratios.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The facade is terminated before its folders are removed.
  CCrossPlatform::GetInstance().Terminate();
  std::error_code ec;
  // The error_code overload ignores a failed removal, and main still returns 0.
  fs::remove_all(gRoot, ec);
  return 0;
}
