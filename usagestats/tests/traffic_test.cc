/*
 * Checks Traffic's hashing, zero test, wrapping arithmetic and copies. The cases use values above
 * 32 bits to show that the upper half of each 64-bit counter counts, and they chain Add and
 * Subtract through signed overflow in both directions.
 */
#include <usagestats/traffic.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zvbehave {
namespace {

TEST(TrafficTest, HashCodeFoldsBothHalvesOfEachCounter) {
  struct Case {
    int64_t rx, tx;
    int32_t hash;
  };
  const Case cases[] = {
      {0, 0, 961},
      {1, 2, 994},
      // The upper half takes part: 1 << 32 hashes like 1.
      {int64_t{1} << 32, 0, 961 + 31},
      // -1 folds to 0.
      {-1, -1, 961},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rx << "," << c.tx);
    // SCOPED_TRACE prints the failing rx,tx pair so a table row can be identified.
    EXPECT_EQ(Traffic(c.rx, c.tx).hashCode(), c.hash);
  }
}

TEST(TrafficTest, IsZeroSeesTheUpperHalf) {
  EXPECT_TRUE(Traffic().IsZero());
  // Both counters are tested with a bit above the low 32 bits, so neither can be compared on its
  // low half alone.
  EXPECT_FALSE(Traffic(int64_t{1} << 40, 0).IsZero());
  EXPECT_FALSE(Traffic(0, int64_t{1} << 32).IsZero());
}

TEST(TrafficTest, AddAndSubtractWrapAndChain) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  Traffic t(kMax, 5);
  // rx goes kMax+1 to wrap to the minimum, and tx goes 5+1+1 = 7.
  t.Add(Traffic(1, 1)).Add(Traffic(0, 1));
  EXPECT_EQ(t.rx, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(t.tx, 7);
  // rx goes back from the minimum to kMax, and tx becomes 7-10 = -3.
  t.Subtract(Traffic(1, 10));
  EXPECT_EQ(t.rx, kMax);
  EXPECT_EQ(t.tx, -3);
  EXPECT_TRUE(t.equals(Traffic(kMax, -3)));
  EXPECT_FALSE(t.equals(Traffic(kMax, 3)));
}

TEST(TrafficTest, CopyAssignsBothCounters) {
  Traffic t(1, 2);
  // Copy and SafeCopy return the object, which lets equals run directly on the result.
  EXPECT_TRUE(t.Copy(Traffic(3, 4)).equals(Traffic(3, 4)));
  EXPECT_TRUE(t.SafeCopy(Traffic(5, 6)).equals(Traffic(5, 6)));
  t.Zero();
  EXPECT_TRUE(t.IsZero());
}

}  // namespace
}  // namespace zvbehave
