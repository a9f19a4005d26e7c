// NTimeMan: the clock.
#pragma once

#include <oslayer/oslayer_export.h>
#include <oslayer/zavo_string.h>

#include <cstdint>

namespace NTimeMan {

// Milliseconds since 1970 in local time: UTC plus the zone offset of the moment.
OSLAYER_EXPORT int64_t GetMilliSecSince1970();
// Milliseconds since 1970, UTC.
OSLAYER_EXPORT int64_t GetGmtMilliSecSince1970();
// Local time as "YYYY-MM-DD hh:mm:ss.mmm".
OSLAYER_EXPORT CZavoString GetCurrTimeAsString();
OSLAYER_EXPORT void ZavoSleep(uint32_t milliseconds);

// The simulated clock, for a program that plays hours of the client's life in seconds (the
// engine simulator). Off unless a program sets it; production code never does. While it is on,
// GetGmtMilliSecSince1970 returns the moment last set, which stands still until the program
// sets another; local time and the time text follow from it as from the system clock. Any
// thread may set, clear or read it at any time. ZavoSleep still waits in real time.
OSLAYER_EXPORT void SetSimulatedGmtMilliSec(int64_t gmtMs);
// Back to the system clock.
OSLAYER_EXPORT void ClearSimulatedClock();
OSLAYER_EXPORT bool IsClockSimulated();

}  // namespace NTimeMan
