// The manager called from four threads at once: its own lock alone must keep every item
// exactly once, in a report or in the store.
#include <gtest/gtest.h>
#include <usagestats/behavior_mgr.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include <usagestats_testing/recording_logger.h>
#include <usagestats_testing/recursive_threads.h>
#include <usagestats_testing/report_view.h>
#include <usagestats_testing/file_fixture.h>

namespace zvbehave {
namespace {

using namespace notif;

// Each of the three writer threads runs this many rounds; the reports thread makes kRounds / 3 =
// 50 attempts.
constexpr int kRounds = 150;

using BehaviorMgrThreadsTest = usagestats_testing::FileServiceTest;

// The test takes no lock of its own around mgr. A report that fails must leave its items to be
// reported again, so each round's measurement and premium event has to appear exactly once across
// the accepted reports and the final one.
TEST_F(BehaviorMgrThreadsTest, FourThreadsLoseAndDuplicateNothing) {
  usagestats_testing::RecordingLogger logger(zvlogger::TLogLevel::ZV_ERROR);
  usagestats_testing::RecursiveThreads threads;
  SPtr<BehaviorMgrItf> mgr = BehaveFactory::Create(Name(""));
  ASSERT_TRUE(mgr);
  // The cap is far above the roughly 150 measurements and 150 premium events produced, so only the
  // locking is tested by the counts at the end.
  mgr->SetMaxItems(1'000'000);
  mgr->Notify(ZavoStart(1, TWiFiState::WIFI_STATE_ON, Traffic(), 0, TZavoConnMode::CONN_MODE_0,
                        false, Traffic(), SPtr<zvtypes::Bssid>()));

  // fetch_add is atomic, so every call to now, from any thread, returns a distinct increasing
  // time: 1000, then 1001, and so on.
  std::atomic<int64_t> clock{1000};
  auto now = [&] { return clock.fetch_add(1); };

  // Each measurement carries its round in bw, each premium event in cnr.
  std::thread connections([&] {
    // One full connect-to-disconnect cycle per round, so 150 measurements are expected in total.
    for (int i = 0; i < kRounds; ++i) {
      mgr->Notify(ZavoStartsConnecting(now(), TZavoConnMode::CONN_MODE_0));
      mgr->Notify(ApStart(now(), 0, Traffic()));
      mgr->Notify(ZavoConnectingResult(now(), TConnectingResult::CONNECTING_SUCCEEDED,
                                       SPtr<zvtypes::Bssid>()));
      mgr->Notify(Bandwidth(now(), i));
      mgr->Notify(TrafficWiFi(now(), i, i));
      mgr->Notify(WiFiNetworkDisconnected(now()));
    }
  });
  std::thread events([&] {
    for (int i = 0; i < kRounds; ++i) mgr->Notify(ZavoPremiumLoginSuccess(now(), i, u"spot"));
  });
  // These calls only interleave with the other threads; the HasReport result is discarded on
  // purpose.
  std::thread others([&] {
    for (int i = 0; i < kRounds; ++i) {
      mgr->Notify(CnrChange(now(), i));
      mgr->Notify(TrafficCell(now(), i, i));
      (void)mgr->HasReport();
    }
  });
  // Only the reports thread writes accepted before the joins, and it is read only after them.
  std::vector<usagestats_testing::ReportView> accepted;
  std::thread reports([&] {
    for (int i = 0; i < kRounds / 3; ++i) {
      zavo::cl::ReqBehavior report;
      // A nonzero result means nothing was taken, so no BehaviorReportDone follows for that
      // attempt.
      if (mgr->GetReport(report, now()) != 0) continue;
      // Even attempts accept and odd ones refuse; a refused report is not kept here, so its items
      // count only when a later report carries them.
      const bool success = i % 2 == 0;
      if (success) accepted.push_back(usagestats_testing::ViewOf(report));
      mgr->Notify(BehaviorReportDone(now(), success));
    }
  });
  for (std::thread* t : {&connections, &events, &others, &reports}) t->join();

  // Items still in the store after the joins are taken as one last report; HasReport true means
  // GetReport must succeed.
  zavo::cl::ReqBehavior rest;
  if (mgr->HasReport()) {
    ASSERT_EQ(mgr->GetReport(rest, now()), 0);
    accepted.push_back(usagestats_testing::ViewOf(rest));
  }
  // Keyed by round (bw for measurements, cnr for premium events): a map's size proves no round is
  // missing, and each count of 1 proves no round was duplicated.
  std::map<int64_t, int> measurements, premiumEvents;
  int startEvents = 0;
  for (const auto& view : accepted) {
    for (const auto& m : view.measurements) ++measurements[m.bw];
    for (const auto& e : view.events) {
      if (e.recType == 10) ++premiumEvents[e.cnr];
      if (e.recType == 2) ++startEvents;
    }
  }
  EXPECT_EQ(startEvents, 1);
  // The sizes are checked first because operator[] in the loop below would insert missing keys.
  ASSERT_EQ(measurements.size(), static_cast<size_t>(kRounds));
  ASSERT_EQ(premiumEvents.size(), static_cast<size_t>(kRounds));
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_EQ(measurements[i], 1) << "measurement " << i;
    EXPECT_EQ(premiumEvents[i], 1) << "event " << i;
  }
}

}  // namespace
}  // namespace zvbehave
