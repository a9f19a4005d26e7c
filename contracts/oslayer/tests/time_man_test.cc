/*
 * Checks the NTimeMan clock helpers: GMT and local millisecond readings, the formatted
 * current-time text, sleep, and a process-wide simulated clock. ZoneTest changes TZ through setenv
 * and tzset and puts the earlier value back in TearDown, so each zone-dependent check stays
 * isolated. SimulatedClockTest adds ClearSimulatedClock to that teardown. The simulated moment is
 * shared state that every NTimeMan reading consults, and the last test reads it from several
 * threads.
 */
#include <gtest/gtest.h>
#include <oslayer/time_man.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class ZoneTest : public testing::Test {
 protected:
  void SetZone(const char* zone) {
    // setenv alone does not change what the C library's local-time conversions use; tzset rereads
    // TZ so the next reading sees the new zone.
    setenv("TZ", zone, 1);
    tzset();
  }
  void TearDown() override {
    // mOld was captured when the fixture was built, before any SetZone, so this restores the
    // process's own TZ; if there was none, TZ is removed rather than left at the test's zone.
    if (mOld) {
      setenv("TZ", mOld->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // The value is copied into a std::string because the storage getenv points to may change once
  // setenv runs.
  std::optional<std::string> mOld =
      getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

TEST_F(ZoneTest, LocalIsUtcPlusTheZoneOffset) {
  SetZone("UTC-3");  // POSIX sign: three hours east
  const int64_t gmt = NTimeMan::GetGmtMilliSecSince1970();
  const int64_t local = NTimeMan::GetMilliSecSince1970();
  // Local minus GMT should be 3 h = 10 800 000 ms; the one-second tolerance allows for the clock
  // moving between the two readings.
  EXPECT_NEAR(static_cast<double>(local - gmt), 3 * 3600 * 1000.0, 1000.0);
  SetZone("UTC");
  EXPECT_NEAR(
      static_cast<double>(NTimeMan::GetMilliSecSince1970() - NTimeMan::GetGmtMilliSecSince1970()),
      0.0, 1000.0);
  // An independent std::chrono reading shows the GMT value is real epoch time, not just consistent
  // with the local one.
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  EXPECT_NEAR(static_cast<double>(NTimeMan::GetGmtMilliSecSince1970() - now), 0.0, 1000.0);
}

TEST_F(ZoneTest, CurrentTimeTextHasDateTimeAndMilliseconds) {
  SetZone("UTC");
  const std::string text = NTimeMan::GetCurrTimeAsString().ToUtf8();
  // YYYY-MM-DD hh:mm:ss.mmm is 10 date characters, a space, 8 time characters, a dot and 3 digits,
  // 23 in all; the checks below hit the first dash, the space and the dot.
  ASSERT_EQ(text.size(), 23u);
  EXPECT_EQ(text[4], '-');
  EXPECT_EQ(text[10], ' ');
  EXPECT_EQ(text[19], '.');
}

TEST(TimeManTest, SleepWaitsAtLeastThatLong) {
  const auto start = std::chrono::steady_clock::now();
  // steady_clock keeps a wall-clock adjustment from shrinking the measured span; only a lower
  // bound is checked because the sleep may run over.
  NTimeMan::ZavoSleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace

namespace {

// Leaves the process on the system clock whatever the test did.
class SimulatedClockTest : public ZoneTest {
 protected:
  void TearDown() override {
    NTimeMan::ClearSimulatedClock();
    ZoneTest::TearDown();
  }
};

TEST_F(SimulatedClockTest, EveryReadingFollowsTheSetMomentUntilCleared) {
  SetZone("UTC-2");
  EXPECT_FALSE(NTimeMan::IsClockSimulated());
  // 2026-03-02 07:30:05.250 UTC
  const int64_t moment = 1772436605250;
  NTimeMan::SetSimulatedGmtMilliSec(moment);
  EXPECT_TRUE(NTimeMan::IsClockSimulated());
  NTimeMan::ZavoSleep(5);  // the simulated clock stands still
  EXPECT_EQ(NTimeMan::GetGmtMilliSecSince1970(), moment);
  // UTC-2 is two hours east, so local = moment + 7 200 000 ms and the text shows 09:30 for the
  // 07:30 GMT moment.
  EXPECT_EQ(NTimeMan::GetMilliSecSince1970(), moment + 2 * 3600 * 1000);
  EXPECT_EQ(NTimeMan::GetCurrTimeAsString().ToUtf8(), "2026-03-02 09:30:05.250");

  // A second set replaces the moment outright; nothing carries over from the first.
  NTimeMan::SetSimulatedGmtMilliSec(moment + 3600 * 1000);
  EXPECT_EQ(NTimeMan::GetGmtMilliSecSince1970(), moment + 3600 * 1000);

  NTimeMan::ClearSimulatedClock();
  EXPECT_FALSE(NTimeMan::IsClockSimulated());
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  EXPECT_NEAR(static_cast<double>(NTimeMan::GetGmtMilliSecSince1970() - now), 0.0, 1000.0);
}

TEST_F(SimulatedClockTest, MomentsBefore1970AndTheExtremesAreKept) {
  SetZone("UTC");
  NTimeMan::SetSimulatedGmtMilliSec(-1);  // 1969-12-31 23:59:59.999
  EXPECT_EQ(NTimeMan::GetGmtMilliSecSince1970(), -1);
  // A negative moment formats as the last millisecond before the epoch, so the millisecond part is
  // 999 rather than a negative remainder.
  EXPECT_EQ(NTimeMan::GetCurrTimeAsString().ToUtf8(), "1969-12-31 23:59:59.999");
  NTimeMan::SetSimulatedGmtMilliSec(0);
  // Zero is a real simulated moment and leaves the clock simulated.
  EXPECT_TRUE(NTimeMan::IsClockSimulated());
  EXPECT_EQ(NTimeMan::GetGmtMilliSecSince1970(), 0);
  // The smallest value is taken as the one after it rather than switching the clock off.
  NTimeMan::SetSimulatedGmtMilliSec(INT64_MIN);
  EXPECT_TRUE(NTimeMan::IsClockSimulated());
  EXPECT_EQ(NTimeMan::GetGmtMilliSecSince1970(), INT64_MIN + 1);
}

// Readers on other threads see only moments that were set, never a mix of two.
TEST_F(SimulatedClockTest, ReadersOnOtherThreadsSeeOnlyWholeMoments) {
  // High and low halves differ between the two, so a torn read shows.
  constexpr int64_t kA = 0x0000000100000000;
  constexpr int64_t kB = 0x00000000FFFFFFFF;
  NTimeMan::SetSimulatedGmtMilliSec(kA);
  // stop is atomic so the spinning readers see the writer's store and finish; bad is atomic
  // because both readers may increment it.
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 2; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const int64_t seen = NTimeMan::GetGmtMilliSecSince1970();
        if (seen != kA && seen != kB) bad.fetch_add(1);
      }
    });
  }
  // The writer alternates 200000 times while both readers spin, giving many chances to catch a
  // reading halfway through a store.
  for (int i = 0; i < 200000; ++i) NTimeMan::SetSimulatedGmtMilliSec(i % 2 ? kA : kB);
  stop = true;
  // Joining first makes every increment of bad visible to the check below.
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
