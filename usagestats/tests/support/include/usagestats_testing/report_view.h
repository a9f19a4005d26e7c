// Plain copies of a behaviour report's items, compared field by field with readable failures.
// Defaults are the values of a reset measurement and of a cleared event.
#pragma once

#include <msgcodec/zavo/cl/behavior.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace usagestats_testing {

struct MeasureView {
  int32_t recType = 1;
  int64_t cnu = -1;
  int64_t cnr = 0;
  int64_t crTmSrvr = -1;
  int64_t crTmLcl = -1;
  int64_t duration = -1;
  int32_t sessType = 3;
  int64_t wifiRx = 0;
  int64_t wifiTx = 0;
  int64_t cellRx = 0;
  int64_t cellTx = 0;
  int64_t totalConnTm = -1;
  int64_t apConnTm = -1;
  int32_t bw = -1;
  int32_t connDev = -1;
  int64_t connDevBitmask = 0;
  std::string bssid = std::string(6, '\0');

  bool operator==(const MeasureView&) const = default;
};

struct EventView {
  int32_t recType = 0;
  int64_t cnu = 0;
  int64_t evTmSrvr = 0;
  int64_t evTmLcl = 0;
  int64_t duration = 0;
  int64_t clVer = 0;
  int64_t cnr = 0;
  std::u16string ssid;
  int32_t failReason = 0;

  bool operator==(const EventView&) const = default;
};

struct ReportView {
  std::vector<MeasureView> measurements;
  std::vector<EventView> events;
  bool measureListNull = false;
  bool eventListNull = false;
};

ReportView ViewOf(const zavo::cl::ReqBehavior& report);

void PrintTo(const MeasureView& m, std::ostream* os);
void PrintTo(const EventView& e, std::ostream* os);

}  // namespace usagestats_testing
