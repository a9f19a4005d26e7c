/*
 * PendingItems keeps copies of the measurements and events given to it, in two lists, each in the
 * order added. Count covers both lists, and Clear empties them so that adding works again from
 * zero.
 */
#include <gtest/gtest.h>
#include <usagestats/pending_items.h>
#include <usagestats_testing/items_file.h>

namespace zvbehave {
namespace {

using usagestats_testing::Describe;
using usagestats_testing::SampleEvent;
using usagestats_testing::SampleMeasurement;

TEST(PendingItemsTest, KeepsCopiesInTheOrderGiven) {
  SPtr<PendingItems> pending = PendingItems::Create();
  EXPECT_EQ(pending->Count(), 0);
  SPtr<Measurement> m = SampleMeasurement(1);
  SPtr<Event> e = SampleEvent(1);
  EXPECT_EQ(pending->AddMeasurement(*m), 0);
  EXPECT_EQ(pending->AddEvent(*e), 0);
  EXPECT_EQ(pending->AddMeasurement(*SampleMeasurement(2)), 0);
  EXPECT_EQ(pending->Count(), 3);

  // Changing the given items after adding them changes nothing in the list.
  m->wifiRx = 0;
  const char other[6] = {9, 9, 9, 9, 9, 9};
  m->bssid->Set(other, 6);
  e->ssid = zvlang::CZvString(u"other");

  ASSERT_EQ(pending->Measurements().size(), 2);
  ASSERT_EQ(pending->Events().size(), 1);
  EXPECT_EQ(Describe(*pending->Measurements().get(0)), Describe(*SampleMeasurement(1)));
  EXPECT_EQ(Describe(*pending->Measurements().get(1)), Describe(*SampleMeasurement(2)));
  EXPECT_EQ(Describe(*pending->Events().get(0)), Describe(*SampleEvent(1)));
  // The list holds a distinct object, not the caller's pointer.
  EXPECT_NE(pending->Measurements().get(0).Get(), m.Get());

  pending->Clear();
  EXPECT_EQ(pending->Count(), 0);
  // The event changed above is added as it is now; the count restarts at 1 after Clear.
  EXPECT_EQ(pending->AddEvent(*e), 0);
  EXPECT_EQ(pending->Count(), 1);
}

}  // namespace
}  // namespace zvbehave
