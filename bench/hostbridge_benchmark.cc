// The statistics manager's cost per engine call, over the real behaviour manager and store in
// a temporary install folder:
//   BM_Notification/<log>  one ConnectedDevices call: trace, lock, deliver (no file written)
//   BM_Connection/<log>    WiFiEvent, InternetEvent, DisconnectEvent: one stored measurement,
//                          a store transaction on disk
// <log> 1 writes the trace lines to the log file as a client does by default; 0 switches the
// platform logger off.
#include <benchmark/benchmark.h>
#include <diskio/file_globals.h>
#include <hostbridge/hostbridge.h>
#include <sharedbase/logger.h>
#include <statestore/runtime_database.h>
#include <statestore/topology.h>
#include <stdlib.h>
#include <tasking/threads_globals.h>
#include <tracelog/log.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh install folder, settings and network tree, and the services installed.
class Setting {
 public:
  Setting() {
    char pattern[] = "/tmp/hostbridge_bench_XXXXXX";
    mRoot = ::mkdtemp(pattern);
    for (const char* sub : {"home", "config", "machine", "net"})
      fs::create_directories(mRoot / sub);
    ::setenv("ZAVO_HOME", (mRoot / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
    ::setenv("ZAVO_MACHINE_CONFIG", (mRoot / "machine").c_str(), 1);
    ::unsetenv("ZAVO_LOG_LEVEL");
    CLogger::GetInstance().Reload();
    CRuntimeDatabase::GetInstance().SetNetClassRoot(CZavoString((mRoot / "net").c_str()));
    zvlogger::Log::SetLogger(&mLogger);
    zvfile::FileGlobals::SetFactory(&mFiles);
    zvthrd::ThreadsGlobals::SetFactory(&mThreads);
  }
  ~Setting() {
    zvlogger::Log::Release(mLogger);
    zvfile::FileGlobals::SetFactory(nullptr);
    zvthrd::ThreadsGlobals::SetFactory(nullptr);
    CLogger::GetInstance().SetEnabled(true);
    fs::remove_all(mRoot);
  }

 private:
  fs::path mRoot;
  CZavoLoggerFactory mLogger;
  CZavoFileFactory mFiles;
  CZavoThreadFactory mThreads;
};

void BM_Notification(benchmark::State& state) {
  Setting setting;
  CLogger::GetInstance().SetEnabled(state.range(0) != 0);
  CStatisticsManager manager;
  SAPInfo ap(7, CMacAddr({0x00, 0x11, 0x22, 0x33, 0x44, 0xC5}), false);
  manager.WiFiEvent(100, 200, 0, 0, true, true, &ap);
  int devices = 0;
  for (auto _ : state) manager.ConnectedDevices(++devices & 7);
}
BENCHMARK(BM_Notification)->Arg(0)->Arg(1);

void BM_Connection(benchmark::State& state) {
  Setting setting;
  CLogger::GetInstance().SetEnabled(state.range(0) != 0);
  CStatisticsManager manager;
  SAPInfo ap(7, CMacAddr({0x00, 0x11, 0x22, 0x33, 0x44, 0xC5}), false);
  int64_t bytes = 0;
  int connections = 0;
  for (auto _ : state) {
    manager.WiFiEvent(bytes, bytes, 0, 0, true, true, &ap);
    manager.InternetEvent(bytes + 10, bytes + 10, &ap);
    manager.DisconnectEvent(bytes + 20, bytes + 20, 0, 0, &ap, false);
    bytes += 30;
    // Keep below the item limit: acknowledge a report now and then.
    if (++connections % 500 == 0) {
      state.PauseTiming();
      zavo::cl::ReqBehavior report;
      manager.GetStatisticsReport(report);
      manager.BehaviorReportDone(true);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Connection)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
