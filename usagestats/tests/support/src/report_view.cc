/*
 * Copies a behaviour report into plain view structs so tests can compare and print it. ViewOf
 * records whether each list is null and copies every measurement and event field by field. The
 * PrintTo overloads format one view each for failure messages.
 */
#include <usagestats_testing/report_view.h>

#include <cstdio>

namespace usagestats_testing {

ReportView ViewOf(const zavo::cl::ReqBehavior& report) {
  ReportView view;
  // Nullness is kept separately so a test can tell a null list from an empty one.
  view.measureListNull = report.measureList.IsNull();
  view.eventListNull = report.eventList.IsNull();
  for (int i = 0; i < report.measureList.Count(); ++i) {
    const zavo::cl::MeasureReq& r = *report.measureList.GetAt(i);
    MeasureView m;
    m.recType = r.recType;
    m.cnu = r.cnu;
    m.cnr = r.cnr;
    m.crTmSrvr = r.crTmSrvr;
    m.crTmLcl = r.crTmLcl;
    m.duration = r.duration;
    m.sessType = r.sessType;
    m.wifiRx = r.wifiRx;
    m.wifiTx = r.wifiTx;
    m.cellRx = r.cellRx;
    m.cellTx = r.cellTx;
    m.totalConnTm = r.totalConnTm;
    m.apConnTm = r.apConnTm;
    m.bw = r.bw;
    m.connDev = r.connDev;
    m.connDevBitmask = r.connDevBitmask;
    const char* bytes = nullptr;
    // Data sets the pointer and returns the length. A null pointer becomes an empty string, so an
    // unset bssid compares as "".
    const uint32_t length = r.bssid.Data(bytes);
    m.bssid.assign(bytes == nullptr ? "" : bytes, length);
    view.measurements.push_back(m);
  }
  for (int i = 0; i < report.eventList.Count(); ++i) {
    const zavo::cl::EventReq& r = *report.eventList.GetAt(i);
    EventView e;
    e.recType = r.recType;
    e.cnu = r.cnu;
    e.evTmSrvr = r.evTmSrvr;
    e.evTmLcl = r.evTmLcl;
    e.duration = r.duration;
    e.clVer = r.clVer;
    e.cnr = r.cnr;
    const char16_t* text = nullptr;
    const uint32_t length = r.ssid.Data(text);
    // The ssid stays UTF-16, and a null pointer gives an empty string as it does for the bssid.
    e.ssid.assign(text == nullptr ? u"" : text, length);
    e.failReason = r.failReason;
    view.events.push_back(e);
  }
  return view;
}

void PrintTo(const MeasureView& m, std::ostream* os) {
  *os << "{recType=" << m.recType << " cnu=" << m.cnu << " cnr=" << m.cnr
      << " crTmSrvr=" << m.crTmSrvr << " crTmLcl=" << m.crTmLcl << " duration=" << m.duration
      << " sessType=" << m.sessType << " wifi=" << m.wifiRx << "/" << m.wifiTx
      << " cell=" << m.cellRx << "/" << m.cellTx << " totalConnTm=" << m.totalConnTm
      << " apConnTm=" << m.apConnTm << " bw=" << m.bw << " connDev=" << m.connDev
      << " connDevBitmask=" << m.connDevBitmask << " bssid=";
  // Each byte prints as two uppercase hex digits, so bytes 0x0A 0xFF print as "0AFF". The 4-byte
  // buffer holds both digits and the terminator.
  for (unsigned char c : m.bssid) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c);
    *os << hex;
  }
  *os << "}";
}

void PrintTo(const EventView& e, std::ostream* os) {
  *os << "{recType=" << e.recType << " cnu=" << e.cnu << " evTmSrvr=" << e.evTmSrvr
      << " evTmLcl=" << e.evTmLcl << " duration=" << e.duration << " clVer=" << e.clVer
      << " cnr=" << e.cnr << " ssid=";
  // Characters at or above 0x80 print as '?' so the output stays ASCII.
  for (char16_t c : e.ssid) *os << static_cast<char>(c < 0x80 ? c : '?');
  *os << " failReason=" << e.failReason << "}";
}

}  // namespace usagestats_testing
