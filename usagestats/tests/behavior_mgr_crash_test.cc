// The manager storing one measurement, and acknowledging a report, broken at every file
// operation: by an IOException, and by the end of the process. Whatever the break, the store
// reopens with exactly the items of before or of after, and works on.
#include <gtest/gtest.h>
#include <usagestats/behavior_mgr.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <usagestats_testing/crash_points.h>
#include <usagestats_testing/file_fixture.h>
#include <usagestats_testing/items_file.h>
#include <usagestats_testing/recording_logger.h>
#include <usagestats_testing/recursive_threads.h>
#include <usagestats_testing/report_view.h>

namespace zvbehave {
namespace {

using namespace notif;
using usagestats_testing::ChildEnd;
using usagestats_testing::ReportView;

constexpr int64_t kT0 = 1'700'000'000'000;

// What a store holds, as a report of it shows: one letter per item and its time, in order.
std::string Contents(const ReportView& view) {
  std::string text;
  for (const auto& m : view.measurements) text += "M" + std::to_string(m.crTmLcl - kT0) + " ";
  for (const auto& e : view.events) text += "E" + std::to_string(e.evTmLcl - kT0) + " ";
  return text;
}

class BehaviorMgrCrashTest : public usagestats_testing::FileServiceTest {
 protected:
  void SetUp() override {
    FileServiceTest::SetUp();
    mgr_ = Open();
    ASSERT_TRUE(mgr_);
  }
  void TearDown() override {
    mgr_ = nullptr;
    FileServiceTest::TearDown();
  }

  SPtr<BehaviorMgrItf> Open() { return BehaveFactory::Create(Name("")); }

  void Connect(BehaviorMgrItf& mgr, int64_t t) {
    mgr.Notify(ZavoStartsConnecting(kT0 + t, TZavoConnMode::CONN_MODE_0));
    mgr.Notify(ApStart(kT0 + t + 1, 0, Traffic()));
    mgr.Notify(ZavoConnectingResult(kT0 + t + 2, TConnectingResult::CONNECTING_SUCCEEDED,
                                    SPtr<zvtypes::Bssid>()));
  }

  // Reopens the folder, reads what the store holds, and proves the next transaction works.
  // A meta file cut short (a crash while it was being rewritten) fails the first start after
  // it; that start purges the store, and the next one opens it empty: "(second start) ".
  std::string ReopenAndCheck() {
    std::string prefix;
    SPtr<BehaviorMgrItf> mgr = Open();
    if (!mgr) {
      prefix = "(second start) ";
      mgr = Open();
    }
    EXPECT_TRUE(mgr);
    if (!mgr) return "no manager";
    zavo::cl::ReqBehavior report;
    const bool any = mgr->HasReport();
    const int32_t result = mgr->GetReport(report, kT0);
    EXPECT_EQ(result, any ? 0 : -1005);
    const std::string contents = Contents(usagestats_testing::ViewOf(report));
    // The meta file's count agrees with the items file's whole records.
    const usagestats_testing::StoredFiles files = usagestats_testing::ReadStoredFiles(ItemsPath());
    EXPECT_TRUE(files.metaValid) << contents;
    EXPECT_EQ(static_cast<int32_t>(files.items.size()), files.metaCount) << contents;
    EXPECT_EQ(files.wholeBytes, files.itemsBytes) << contents;

    mgr->Notify(BehaviorReportDone(kT0, false));
    mgr->Notify(ZavoPremiumLoginSuccess(kT0 + 999, 1, u"next"));
    zavo::cl::ReqBehavior after;
    EXPECT_EQ(mgr->GetReport(after, kT0), 0);
    EXPECT_EQ(Contents(usagestats_testing::ViewOf(after)),
              [&] {
                // Measurements first, then events: the new event goes last.
                return contents + "E999 ";
              }())
        << "the next transaction after: " << contents;
    return prefix + contents;
  }

  // Runs action at every operation with each kind of break; each outcome must be one of
  // allowed, and the last one (nothing broken) must be the last of allowed.
  void BreakEverywhere(const std::function<void()>& action,
                       const std::vector<std::string>& allowed) {
    const std::filesystem::path snapshot = mSandbox.Root() / "snapshot";
    usagestats_testing::SnapshotFolder(Dir(), snapshot);
    const usagestats_testing::OperationCount count = CountOperations(mFaulty, action);
    ASSERT_TRUE(count.completed);
    ASSERT_GT(count.operations, 0);
    const std::set<std::string> ok(allowed.begin(), allowed.end());

    for (int64_t n = 1; n <= count.operations + 1; ++n) {
      SCOPED_TRACE("operation " + std::to_string(n) + " of " +
                   std::to_string(count.operations) + ": " +
                   (n <= count.operations ? count.log[n - 1] : "none"));
      // The process ends just before operation n.
      usagestats_testing::RestoreFolder(snapshot, Dir());
      const ChildEnd end = RunCrashingAt(mFaulty, n, action);
      EXPECT_EQ(end, n <= count.operations ? ChildEnd::kCrashed : ChildEnd::kCompleted);
      mFaulty.Reset();
      const std::string crashed = ReopenAndCheck();
      EXPECT_TRUE(ok.count(crashed)) << "after a crash: " << crashed;

      // Operation n throws; the process goes on (in a child, so the parent's manager stays).
      usagestats_testing::RestoreFolder(snapshot, Dir());
      const ChildEnd thrown = RunCrashingAt(mFaulty, 0, [&] {
        mFaulty.FailAt(n);
        action();
      });
      EXPECT_EQ(thrown, ChildEnd::kCompleted);
      mFaulty.Reset();
      const std::string failed = ReopenAndCheck();
      EXPECT_TRUE(ok.count(failed)) << "after an I/O failure: " << failed;
      if (n > count.operations) {
        EXPECT_EQ(crashed, allowed.back());
      }
    }
  }

  usagestats_testing::RecordingLogger logger_{zvlogger::TLogLevel::ZV_ERROR};
  usagestats_testing::RecursiveThreads threads_;
  SPtr<BehaviorMgrItf> mgr_;
};

TEST_F(BehaviorMgrCrashTest, StoringOneMeasurement) {
  mgr_->Notify(ZavoStart(kT0, TWiFiState::WIFI_STATE_ON, Traffic(), 0,
                         TZavoConnMode::CONN_MODE_0, false, Traffic(), SPtr<zvtypes::Bssid>()));
  Connect(*mgr_, 10);
  mgr_->Notify(WiFiNetworkDisconnected(kT0 + 20));
  Connect(*mgr_, 30);
  BreakEverywhere([&] { mgr_->Notify(WiFiNetworkDisconnected(kT0 + 40)); },
                  {"M12 E0 ", "M12 M32 E0 "});
}

TEST_F(BehaviorMgrCrashTest, AcknowledgingAReportWithAnItemWaiting) {
  mgr_->Notify(ZavoStart(kT0, TWiFiState::WIFI_STATE_ON, Traffic(), 0,
                         TZavoConnMode::CONN_MODE_0, false, Traffic(), SPtr<zvtypes::Bssid>()));
  Connect(*mgr_, 10);
  mgr_->Notify(WiFiNetworkDisconnected(kT0 + 20));
  zavo::cl::ReqBehavior report;
  ASSERT_EQ(mgr_->GetReport(report, kT0), 0);
  // Concluded while the report is out: it waits in memory.
  Connect(*mgr_, 30);
  mgr_->Notify(WiFiNetworkDisconnected(kT0 + 40));
  // Before the purge; purged and the waiting item lost with the process (also when the empty
  // meta file was cut short); after.
  BreakEverywhere([&] { mgr_->Notify(BehaviorReportDone(kT0 + 50, true)); },
                  {"M12 E0 ", "", "(second start) ", "M32 "});
}

}  // namespace
}  // namespace zvbehave
