#include <hostbridge/zavo_threads.h>
#include <tasking/auto_locker.h>

#include <thread>
#include <vector>

#include "support/hostbridge_testing.h"

namespace {

TEST(ThreadsTest, CriticalHoldsOneReferenceAndDeletesItselfAtZero) {
  CZavoThreadFactory factory;
  SPtr<zvthrd::CriticalItf> critical = factory.CreateCritical();
  ASSERT_NE(dynamic_cast<CZavoCritical*>(critical.Get()), nullptr);
  EXPECT_EQ(critical->AddRef(), 2);
  EXPECT_EQ(critical->Release(), 1);
  // Dropping the last reference deletes it with its platform lock (AddressSanitizer checks).
}

// Four threads each take the lock twice, as the behaviour manager re-enters it, around a
// plain counter: no update is lost and nobody stays blocked.
TEST(ThreadsTest, CriticalIsRecursiveAndExcludesOtherThreads) {
  CZavoThreadFactory factory;
  SPtr<zvthrd::CriticalItf> critical = factory.CreateCritical();
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  int64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        zvthrd::AutoLocker outer(critical);
        zvthrd::AutoLocker inner(critical);
        const int64_t seen = counter;
        counter = seen + 1;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
}

// References may be taken and dropped from several threads at once.
TEST(ThreadsTest, ReferenceCountsAreAtomic) {
  CZavoThreadFactory factory;
  SPtr<zvthrd::CriticalItf> critical = factory.CreateCritical();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) SPtr<zvthrd::CriticalItf> copy(critical);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(critical->AddRef(), 2);
  critical->Release();
}

}  // namespace
