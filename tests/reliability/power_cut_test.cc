// The item store over HostBridge's file services, with the power cut after each file operation
// of two transactions in turn: what the disk then holds must recover to exactly the items
// before them, or after one or both, never anything else. The same run over services that do
// not sync shows that the check catches a store whose order does not reach the disk.
#include <contracts_testing/sandbox.h>
#include <diskio/file_globals.h>
#include <gtest/gtest.h>
#include <hostbridge/zavo_file_factory.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <sys/wait.h>
#include <unistd.h>
#include <usagestats/storage.h>
#include <usagestats_testing/crash_points.h>
#include <usagestats_testing/items_file.h>

#include <functional>
#include <string>
#include <vector>

#include "support/power_cut_file_service.h"

namespace {

namespace fs = std::filesystem;
using reliability_testing::kPowerCutExitCode;
using reliability_testing::PowerCutFileFactory;
using usagestats_testing::Describe;
using usagestats_testing::DescribeReport;
using usagestats_testing::FromUtf8;
using usagestats_testing::SampleEvent;
using usagestats_testing::SampleMeasurement;

// The exit code of action run in a child process, or -1 when it did not exit.
int ExitCodeInChild(const std::function<void()>& action) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    action();
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PowerCutTest : public testing::Test {
 protected:
  void SetUp() override {
    mFolder = mBox.Work() / "install";
    fs::create_directories(mFolder);
    zvfile::FileGlobals::SetFactory(&mServices);
    // Three items stored before the run.
    SPtr<zvbehave::Storage> store = Open();
    for (int seed = 1; seed <= 3; ++seed) {
      ASSERT_EQ(store->StartTransaction(), 0);
      ASSERT_EQ(seed == 2 ? store->Add(SampleEvent(seed)) : store->Add(SampleMeasurement(seed)), 0);
      ASSERT_EQ(store->CommitTransaction(), 0);
    }
    usagestats_testing::SnapshotFolder(mFolder, mBox.Work() / "snapshot");
  }
  void TearDown() override { zvfile::FileGlobals::SetFactory(nullptr); }

  SPtr<zvbehave::Storage> Open() {
    return zvbehave::Storage::Create(FromUtf8((mFolder / "behave_storage.bin").string()));
  }

  // Opens the store, as the behaviour manager does at start, and stores one measurement, then
  // one event, a transaction each.
  void TwoTransactions() {
    SPtr<zvbehave::Storage> store = Open();
    if (!store) ::_exit(3);
    if (store->StartTransaction() != 0 || store->Add(SampleMeasurement(4)) != 0 ||
        store->CommitTransaction() != 0 || store->StartTransaction() != 0 ||
        store->Add(SampleEvent(5)) != 0 || store->CommitTransaction() != 0) {
      ::_exit(4);
    }
  }

  // The report a new start builds from the folder.
  std::vector<std::string> Recovered() {
    zvfile::FileGlobals::SetFactory(&mServices);
    SPtr<zvbehave::Storage> store = Open();
    if (!store) return {"<the store does not open>"};
    zavo::cl::ReqBehavior report;
    if (store->GetData(report, 0, 0) != 0) return {"<GetData failed>"};
    return DescribeReport(report);
  }

  struct Run {
    int64_t cuts = 0;
    std::vector<std::string> failures;  // one line per cut that did not recover
  };

  // Cuts after operation 1, 2, ... until the run ends before its cut.
  Run CutAtEveryOperation(PowerCutFileFactory::Model model) {
    PowerCutFileFactory cut(mServices, mFolder, model);
    Run run;
    for (int64_t n = 1;; ++n) {
      usagestats_testing::RestoreFolder(mBox.Work() / "snapshot", mFolder);
      const int code = ExitCodeInChild([&] {
        zvfile::FileGlobals::SetFactory(&cut);
        cut.Reset();
        cut.CutAfter(n);
        TwoTransactions();
      });
      if (code == 0) break;
      if (code != kPowerCutExitCode) {
        run.failures.push_back("cut after " + std::to_string(n) + ": the run failed (exit " +
                               std::to_string(code) + ")");
        break;
      }
      ++run.cuts;
      const std::vector<std::string> got = Recovered();
      if (got != mBefore && got != mAfterOne && got != mAfterBoth) {
        std::string line = "cut after " + std::to_string(n) + ": recovered";
        for (const std::string& item : got) line += "\n    " + item;
        run.failures.push_back(line);
      }
    }
    return run;
  }

  contracts_testing::Sandbox mBox;
  fs::path mFolder;
  CZavoFileFactory mServices;
  // Reports list measurements first, then events.
  const std::vector<std::string> mBefore = {
      Describe(*SampleMeasurement(1)), Describe(*SampleMeasurement(3)), Describe(*SampleEvent(2))};
  const std::vector<std::string> mAfterOne = {
      Describe(*SampleMeasurement(1)), Describe(*SampleMeasurement(3)),
      Describe(*SampleMeasurement(4)), Describe(*SampleEvent(2))};
  const std::vector<std::string> mAfterBoth = {
      Describe(*SampleMeasurement(1)), Describe(*SampleMeasurement(3)),
      Describe(*SampleMeasurement(4)), Describe(*SampleEvent(2)), Describe(*SampleEvent(5))};
};

TEST_F(PowerCutTest, RecoversTheItemsBeforeOrAfterEachTransactionAtEveryCut) {
  ASSERT_EQ(Recovered(), mBefore);
  const Run run = CutAtEveryOperation(PowerCutFileFactory::kSyncedServices);
  EXPECT_GT(run.cuts, 40);
  for (const std::string& failure : run.failures) ADD_FAILURE() << failure;
  std::printf("power cuts tried and recovered: %lld\n", static_cast<long long>(run.cuts));
}

// Without syncing, a cut after the in-progress marker reached the disk but before the backups'
// bytes did leaves a rollback to empty backups: the check must see that.
TEST_F(PowerCutTest, ServicesThatDoNotSyncLoseItemsAtSomeCut) {
  const Run run = CutAtEveryOperation(PowerCutFileFactory::kUnsyncedServices);
  EXPECT_GT(run.cuts, 40);
  EXPECT_FALSE(run.failures.empty());
}

}  // namespace
