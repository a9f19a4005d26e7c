// The item store: one stored measurement (a transaction of its own) with 0, 500 and 999 items
// already stored, beside SQLite inserting the same 17 fields as one row in its own transaction
// (rollback journal); the backup copy that makes the store's cost grow with its size; opening a
// full store; and GetData of 1000 items into a report, with its peak memory.
//
//   build/bench/usagestats_benchmark --benchmark_min_time=0.5
//
// durable:0 runs the store on the tests' POSIX file services (one system call per typed value,
// as OsLayer's IT_FILE; nothing synced), durable:1 on HostBridge's own services, which sync
// each closed file, copy and deletion (docs/reliability.md). SQLite runs with synchronous=OFF
// (sync:0) and FULL (sync:2). Files live in a fresh folder under $TMPDIR: its file system
// decides what a sync costs.
#include <benchmark/benchmark.h>
#include <diskio/file_globals.h>
#include <hostbridge/zavo_file_factory.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <oslayer/file_opers.h>
#include <oslayer/zavo_string.h>
#include <sqlite3.h>
#include <usagestats/behavior_mgr.h>
#include <usagestats/storage.h>
#include <usagestats_testing/items_file.h>
#include <usagestats_testing/posix_file_service.h>
#include <usagestats_testing/recording_logger.h>
#include <usagestats_testing/recursive_threads.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "allocation_counter.h"

namespace {

namespace fs = std::filesystem;
using zvbehave::Storage;

// After this many stored items a benchmark puts the files back to their starting size (not
// timed), so "500 items" runs between 500 and 500 + kWindow.
constexpr int kWindow = 16;

fs::path Folder(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("usagestats_benchmark." +
                                                        std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

usagestats_testing::PosixFileFactory gDisk;
CZavoFileFactory gDurable;

struct FileServices {
  explicit FileServices(bool durable = false) {
    zvfile::FileGlobals::SetFactory(durable ? static_cast<zvfile::FileFactoryItf*>(&gDurable)
                                            : &gDisk);
  }
  ~FileServices() { zvfile::FileGlobals::SetFactory(nullptr); }
};

// A store of count items: nine measurements for each event, as a day of use gives them.
SPtr<Storage> FilledStore(const fs::path& items, int count) {
  SPtr<Storage> store = Storage::Create(usagestats_testing::FromUtf8(items.string()));
  if (count > 0 && store->StartTransaction() == 0) {
    for (int i = 0; i < count; ++i) {
      if (i % 10 == 9) {
        store->Add(usagestats_testing::SampleEvent(i));
      } else {
        store->Add(usagestats_testing::SampleMeasurement(i));
      }
    }
    store->CommitTransaction();
  }
  return store;
}

void CopyBack(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    fs::copy_file(entry.path(), to / entry.path().filename());
  }
}

void BM_StoreMeasurement(benchmark::State& state) {
  FileServices services(state.range(1) != 0);
  const int stored = static_cast<int>(state.range(0));
  const fs::path dir = Folder("store"), start = Folder("store_start");
  const fs::path items = dir / "behave_storage.bin";
  FilledStore(items, stored);
  CopyBack(dir, start);
  SPtr<Storage> store = Storage::Create(usagestats_testing::FromUtf8(items.string()));
  SPtr<zvbehave::Measurement> m = usagestats_testing::SampleMeasurement(1);
  int added = 0;
  for (auto _ : state) {
    if (store->StartTransaction() != 0 || store->Add(m) != 0 || store->CommitTransaction() != 0) {
      state.SkipWithError("transaction failed");
      break;
    }
    if (++added == kWindow) {
      state.PauseTiming();
      store = SPtr<Storage>();
      CopyBack(start, dir);
      store = Storage::Create(usagestats_testing::FromUtf8(items.string()));
      added = 0;
      state.ResumeTiming();
    }
  }
  std::error_code ec;
  const auto bytes = fs::file_size(start / "behave_storage.bin", ec);
  state.counters["items_file_kB"] = ec ? 0.0 : static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_StoreMeasurement)
    ->ArgNames({"stored", "durable"})
    ->ArgsProduct({{0, 500, 999}, {0, 1}});

// The same through the behaviour manager: the Notify calls of one connection, from connecting
// to the disconnection that concludes and stores its measurement.
class Manager {
 public:
  Manager(const fs::path& dir) {
    mgr_ = zvbehave::BehaveFactory::Create(usagestats_testing::FromUtf8((dir / "").string()));
    if (!mgr_) return;
    mgr_->SetMaxItems(1'000'000);
    mgr_->Notify(zvbehave::notif::ZavoStart(Now(), zvbehave::notif::TWiFiState::WIFI_STATE_ON,
                                            zvbehave::Traffic(), 0,
                                            zvbehave::notif::TZavoConnMode::CONN_MODE_0, false,
                                            zvbehave::Traffic(), SPtr<zvtypes::Bssid>()));
  }
  bool Ok() const { return !mgr_.IsNull(); }

  void OneConnection() {
    using namespace zvbehave::notif;
    mgr_->Notify(ZavoStartsConnecting(Now(), TZavoConnMode::CONN_MODE_0));
    mgr_->Notify(ApStart(Now(), 1, zvbehave::Traffic(mBytes, mBytes)));
    mgr_->Notify(ZavoConnectingResult(Now(), TConnectingResult::CONNECTING_SUCCEEDED,
                                      SPtr<zvtypes::Bssid>()));
    mBytes += 1000;
    mgr_->Notify(TrafficWiFi(Now(), mBytes, mBytes));
    mgr_->Notify(WiFiNetworkDisconnected(Now()));
  }

 private:
  int64_t Now() { return mClock += 1000; }

  SPtr<zvbehave::BehaviorMgrItf> mgr_;
  int64_t mClock = 1'700'000'000'000;
  int64_t mBytes = 0;
};

void BM_NotifyStoresMeasurement(benchmark::State& state) {
  FileServices services;
  usagestats_testing::RecordingLogger logger(zvlogger::TLogLevel::ZV_NO_LOGGING);
  usagestats_testing::RecursiveThreads threads;
  const int stored = static_cast<int>(state.range(0));
  const fs::path dir = Folder("manager"), start = Folder("manager_start");
  FilledStore(dir / "behave_storage.bin", stored);
  CopyBack(dir, start);
  auto mgr = std::make_unique<Manager>(dir);
  int added = 0;
  for (auto _ : state) {
    if (!mgr->Ok()) {
      state.SkipWithError("no manager");
      break;
    }
    mgr->OneConnection();
    if (++added == kWindow) {
      state.PauseTiming();
      mgr.reset();
      CopyBack(start, dir);
      mgr = std::make_unique<Manager>(dir);
      added = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NotifyStoresMeasurement)->ArgName("stored")->Arg(0)->Arg(500)->Arg(999);

// The same 17 fields as one row, each insert in a transaction of its own.
void BM_SqliteInsert(benchmark::State& state) {
  const int stored = static_cast<int>(state.range(0));
  const fs::path dir = Folder("sqlite");
  sqlite3* db = nullptr;
  if (sqlite3_open((dir / "items.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("sqlite3_open");
    return;
  }
  sqlite3_exec(db, state.range(1) == 2 ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode=DELETE;"
               "CREATE TABLE item(recType INTEGER, cnu INTEGER, cnr INTEGER, bssid BLOB,"
               " crTmSrvr INTEGER, crTmLcl INTEGER, duration INTEGER, sessType INTEGER,"
               " wifiRx INTEGER, wifiTx INTEGER, cellRx INTEGER, cellTx INTEGER,"
               " totalConnTm INTEGER, apConnTm INTEGER, bw INTEGER, connDev INTEGER,"
               " connDevBitmask INTEGER);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO item VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                     &insert, nullptr);
  SPtr<zvbehave::Measurement> m = usagestats_testing::SampleMeasurement(1);
  const auto insertOne = [&] {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const int64_t v[16] = {m->recType, m->cnu,      m->cnr,    m->crTmSrvr, m->crTmLcl,
                           m->duration, m->sessType, m->wifiRx, m->wifiTx,   m->cellRx,
                           m->cellTx,  m->totalConnTm, m->apConnTm, m->bw, m->connDev,
                           m->connDevBitmask};
    int column = 1;
    for (int i = 0; i < 16; ++i) {
      if (i == 3) sqlite3_bind_blob(insert, column++, m->bssid->Value(), 6, SQLITE_STATIC);
      sqlite3_bind_int64(insert, column++, v[i]);
    }
    const int rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc == SQLITE_DONE;
  };
  for (int i = 0; i < stored; ++i) insertOne();
  int added = 0;
  for (auto _ : state) {
    if (!insertOne()) {
      state.SkipWithError("insert failed");
      break;
    }
    if (++added == kWindow) {
      state.PauseTiming();
      const std::string trim = "DELETE FROM item WHERE rowid > " + std::to_string(stored);
      sqlite3_exec(db, trim.c_str(), nullptr, nullptr, nullptr);
      added = 0;
      state.ResumeTiming();
    }
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteInsert)->ArgNames({"stored", "sync"})->ArgsProduct({{0, 500, 999}, {0, 2}});

// The backup copy of a transaction: OsLayer's CloneFile of an items file of that many items.
void BM_CloneItemsFile(benchmark::State& state) {
  FileServices services;
  const fs::path dir = Folder("clone");
  FilledStore(dir / "behave_storage.bin", static_cast<int>(state.range(0)));
  if (!fs::exists(dir / "behave_storage.bin")) std::ofstream(dir / "behave_storage.bin");
  const CZavoString source((dir / "behave_storage.bin").string().c_str());
  const CZavoString target((dir / "behave_storage.bin.back").string().c_str());
  for (auto _ : state) {
    if (!NFileOpers::CloneFile(source, target)) {
      state.SkipWithError("CloneFile failed");
      break;
    }
  }
}
BENCHMARK(BM_CloneItemsFile)->ArgName("stored")->Arg(0)->Arg(500)->Arg(999);

// Opening a store checks its items file record by record.
void BM_OpenStore(benchmark::State& state) {
  FileServices services;
  const fs::path items = Folder("open") / "behave_storage.bin";
  FilledStore(items, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SPtr<Storage> store = Storage::Create(usagestats_testing::FromUtf8(items.string()));
    benchmark::DoNotOptimize(store->NumItems());
  }
}
BENCHMARK(BM_OpenStore)->ArgName("stored")->Arg(1000);

void BM_GetData(benchmark::State& state) {
  FileServices services;
  const fs::path items = Folder("report") / "behave_storage.bin";
  SPtr<Storage> store = FilledStore(items, static_cast<int>(state.range(0)));
  size_t peak = 0;
  long allocations = 0;
  for (auto _ : state) {
    const long before = LiveBytes();
    ResetPeakBytes();
    const long counted = AllocationCount();
    {
      zavo::cl::ReqBehavior report;
      if (store->GetData(report, 0, 0) != 0) {
        state.SkipWithError("GetData failed");
        break;
      }
      benchmark::DoNotOptimize(report.measureList.Count());
      peak = static_cast<size_t>(PeakBytes() - before);
      allocations = AllocationCount() - counted;
    }
  }
  state.counters["peak_kB"] = static_cast<double>(peak) / 1024;
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["items_file_kB"] = static_cast<double>(fs::file_size(items)) / 1024;
}
BENCHMARK(BM_GetData)->ArgName("items")->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
