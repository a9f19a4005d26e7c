#include <oslayer/time_man.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <thread>

namespace NTimeMan {
namespace {

// One word, so that a reader never sees half of a moment; the smallest value means "off" (no
// simulation starts 292 million years before 1970).
constexpr int64_t kClockOff = INT64_MIN;
std::atomic<int64_t> gSimulatedGmtMs{kClockOff};

int64_t ZoneOffsetSeconds(time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local.tm_gmtoff;
}

}  // namespace

int64_t GetGmtMilliSecSince1970() {
  const int64_t simulated = gSimulatedGmtMs.load(std::memory_order_acquire);
  if (simulated != kClockOff) return simulated;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t GetMilliSecSince1970() {
  const int64_t utc = GetGmtMilliSecSince1970();
  return utc + ZoneOffsetSeconds(static_cast<time_t>(utc / 1000)) * 1000;
}

CZavoString GetCurrTimeAsString() {
  const int64_t utc = GetGmtMilliSecSince1970();
  // Floor division: a (simulated) moment before 1970 still has milliseconds 0..999.
  const int64_t millis = ((utc % 1000) + 1000) % 1000;
  const time_t seconds = static_cast<time_t>((utc - millis) / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return CZavoString(text);
}

void SetSimulatedGmtMilliSec(int64_t gmtMs) {
  // The one value that means "off" cannot be simulated; it is a moment no program plays.
  gSimulatedGmtMs.store(gmtMs == kClockOff ? kClockOff + 1 : gmtMs, std::memory_order_release);
}

void ClearSimulatedClock() { gSimulatedGmtMs.store(kClockOff, std::memory_order_release); }

bool IsClockSimulated() { return gSimulatedGmtMs.load(std::memory_order_acquire) != kClockOff; }

void ZavoSleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace NTimeMan
