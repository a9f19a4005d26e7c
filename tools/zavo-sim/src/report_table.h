// The behaviour report as the user reads it: one row per measurement and per event, times as
// dates.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace zavo::cl {
class ReqBehavior;
}

namespace zavosim {

void PrintReport(std::ostream& out, const zavo::cl::ReqBehavior& report);

// "2026-03-02 08:10:00" (".250" when there are milliseconds) for a local time in ms since
// 1970 (UTC plus the zone offset, as the client records it); "-" for 0.
std::string LocalTimeText(int64_t localMs);
// The same for a UTC time, shown in this machine's zone.
std::string GmtTimeText(int64_t gmtMs);
// "1:02:03" for ms (".250" when there are milliseconds, "-" sign when negative).
std::string DurationText(int64_t ms);
// "1.0.0.0" for a version packed 16 bits a part; "-" for 0.
std::string VersionText(int64_t packed);

}  // namespace zavosim
