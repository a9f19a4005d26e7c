// The behaviour report every codec benchmark writes and reads: 1000 MeasureReq and 1000 EventReq
// with varied values (about half a megabyte as a call), the report of bench_java.
#pragma once

#include <msgcodec/msgcodec.h>

#include <stdexcept>

namespace bench {

// The length of each of the two lists; readers of the report check their counts against it.
constexpr int kReportItems = 1000;

// Every value derives from the loop index i alone, so each call builds the same report and the
// codec benchmarks all measure the same bytes. A failed Add throws instead of leaving a short
// report.
inline void FillBehaviorReport(zavo::cl::ReqBehavior& report) {
  report.reqID = 4711;
  report.header.cnc = 3;
  report.header.cnu = 120045;
  report.header.cnr = 987654321012ll;
  report.header.session = 77;
  report.header.os = 11;
  // Five names picked by i % 5; one holds a non-ASCII character, so the string member is not
  // always plain ASCII.
  static const char16_t* const kSsids[] = {u"home", u"Caf\u00E9 guest", u"eduroam", u"airport-free",
                                           u"HOTEL_5G"};
  for (int i = 0; i < kReportItems; ++i) {
    auto* m = new zavo::cl::MeasureReq;
    m->recType = 1 + i % 3;
    m->cnu = 120045;
    m->cnr = 5000000000ll + i * 7919;
    // For i = 300: i % 5 = 0 gives 0x2B, i >> 8 = 0x01, the low byte 0x2C, and 0xC5 ^ 300
    // truncated to a char is 0xE9.
    const char mac[6] = {0x00,
                         0x1A,
                         static_cast<char>(0x2B + i % 5),
                         static_cast<char>(i >> 8),
                         static_cast<char>(i),
                         static_cast<char>(0xC5 ^ i)};
    m->setBssid(mac, 6);
    m->crTmSrvr = 1700000000000ll + i * 60000;
    m->crTmLcl = 1700000000500ll + i * 60000;
    m->duration = 3600 + i * 13;
    m->sessType = i % 4;
    // 1 << 33 puts wifiRx above the 32-bit range for every i, and 1 << 31 puts wifiTx just past
    // the largest 32-bit signed value.
    m->wifiRx = (1ll << 33) + i * 104729;
    m->wifiTx = (1ll << 31) + i * 1299709;
    m->cellRx = i * 31;
    m->cellTx = i * 17;
    m->totalConnTm = 7200 + i;
    m->apConnTm = 7000 + i;
    m->bw = 54000 + (i % 10) * 1000;
    m->connDev = i % 6;
    // Sets the bit i % 40, between bits 0 and 39, plus bit 0; for i = 45 that is bit 5 and bit 0,
    // the value 33.
    m->connDevBitmask = (1ll << (i % 40)) | 1;
    if (report.measureList.Add(*m) != HES_OK) throw std::runtime_error("out of memory");

    auto* e = new zavo::cl::EventReq;
    e->recType = 10 + i % 5;
    e->cnu = 120045;
    e->evTmSrvr = 1700000000000ll + i * 45000;
    e->evTmLcl = 1700000000700ll + i * 45000;
    e->duration = i % 90;
    e->clVer = 0x0001000200030004ll;
    e->cnr = 5000000000ll + i;
    e->ssid.Copy(kSsids[i % 5]);
    e->failReason = i % 7;
    if (report.eventList.Add(*e) != HES_OK) throw std::runtime_error("out of memory");
  }
}

}  // namespace bench
