/*
 * Checks the text forms the report table prints: times with milliseconds, durations, and versions.
 * A zero time or version prints as "-". The test sets TZ itself and restores it at the end.
 */
#include "report_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

namespace zavosim {
namespace {

TEST(ReportTableTest, TimesDurationsAndVersionsAsPeopleReadThem) {
  // In POSIX TZ syntax "UTC-1" is one hour east of UTC; the expectations show GmtTimeText one hour
  // later than LocalTimeText.
  setenv("TZ", "UTC-1", 1);  // one hour east: server times show one hour later
  tzset();
  const int64_t moment = 1772436605250;  // 2026-03-02 07:30:05.250 UTC
  EXPECT_EQ(LocalTimeText(moment), "2026-03-02 07:30:05.250");
  // Milliseconds are shown only when not zero; -1 is printed as a real moment, not as "-".
  EXPECT_EQ(LocalTimeText(moment - 250), "2026-03-02 07:30:05");
  EXPECT_EQ(LocalTimeText(0), "-");
  EXPECT_EQ(LocalTimeText(-1), "1969-12-31 23:59:59.999");
  EXPECT_EQ(GmtTimeText(moment), "2026-03-02 08:30:05.250");
  EXPECT_EQ(GmtTimeText(0), "-");

  const struct {
    int64_t ms;
    const char* text;
  } durations[] = {
      {0, "0:00:00"},         {999, "0:00:00.999"},    {3723000, "1:02:03"},
      {-1, "-0:00:00.001"},   {90000000, "25:00:00"},  {INT64_MIN, "-2562047788015:12:55.808"},
  };
  // Hours do not wrap at 24 days, and INT64_MIN prints without overflowing.
  for (const auto& d : durations) {
    SCOPED_TRACE(d.ms);
    EXPECT_EQ(DurationText(d.ms), d.text);
  }
  // The version holds four 16-bit fields, highest first; -1 sets all bits, so each field is 65535.
  EXPECT_EQ(VersionText(0x0001000200030004), "1.2.3.4");
  EXPECT_EQ(VersionText(-1), "65535.65535.65535.65535");
  EXPECT_EQ(VersionText(0), "-");
  // Restores the default zone so later tests in the same process are not shifted.
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace zavosim
