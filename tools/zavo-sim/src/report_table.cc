/*
 * Turns a decoded behaviour report into two aligned text tables, one for measurements and one for
 * events. PrintReport builds one row of strings per item with the formatters here, then PrintTable
 * pads each column to its widest cell, counted in UTF-8 characters. Times are split into whole
 * seconds and milliseconds by floor division before calendar conversion, so negative values also
 * get a 0..999 ms part. Times and versions of 0, and negative connection times, print as "-".
 */
#include "report_table.h"

#include <msgcodec/msgcodec.h>
#include <oslayer/zavo_string.h>
#include <time.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace zavosim {
namespace {

using Row = std::vector<std::string>;

// struct tm holds years since 1900 and months from 0, hence the additions. Milliseconds are
// appended only when they are not zero, so 250 adds ".250".
std::string DateText(const std::tm& t, int64_t millis) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string out = text;
  if (millis != 0) {
    std::snprintf(text, sizeof text, ".%03d", static_cast<int>(millis));
    out += text;
  }
  return out;
}

// Floor division into seconds and 0..999 ms.
void Split(int64_t ms, time_t& seconds, int64_t& millis) {
  // Example: -1500 ms gives millis 500 and seconds -2, where plain division would give -1 s and
  // -500 ms.
  millis = ((ms % 1000) + 1000) % 1000;
  seconds = static_cast<time_t>((ms - millis) / 1000);
}

// Widths start at the header lengths and grow to each cell's character count. The last column is
// never padded, so lines end without trailing blanks.
void PrintTable(std::ostream& out, const Row& header, const std::vector<Row>& rows) {
  std::vector<size_t> widths(header.size(), 0);
  for (size_t c = 0; c < header.size(); ++c) widths[c] = header[c].size();
  for (const Row& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      // Columns are measured in characters, not bytes, for texts such as spot names.
      size_t characters = 0;
      // A byte of the form 10xxxxxx continues a UTF-8 sequence, so counting the other bytes counts
      // code points; "Café" is 5 bytes but 4 characters.
      for (const char byte : row[c]) characters += (static_cast<uint8_t>(byte) & 0xC0) != 0x80;
      widths[c] = std::max(widths[c], characters);
    }
  }
  auto print = [&](const Row& row) {
    std::string line = "   ";
    for (size_t c = 0; c < row.size(); ++c) {
      size_t characters = 0;
      for (const char byte : row[c]) characters += (static_cast<uint8_t>(byte) & 0xC0) != 0x80;
      line += "  " + row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - characters, ' ');
    }
    out << line << "\n";
  };
  print(header);
  for (const Row& row : rows) print(row);
}

// A present text is quoted, so an empty one shows as "" and stays distinct from a null text's "-".
std::string Text(const CZavoHesString& text) {
  if (text.IsNull()) return "-";
  const char16_t* units = nullptr;
  const uint32_t length = text.Data(units);
  return "\"" + CZavoString(std::u16string_view(units, length)).ToUtf8() + "\"";
}

// Prints each byte as two upper-case hex digits joined by '-', such as 00-11-22-33-44-C5. Any
// length is printed.
std::string Bssid(const CZavoHesBinary& bssid) {
  if (bssid.IsNull()) return "-";
  const char* bytes = nullptr;
  const uint32_t length = bssid.Data(bytes);
  std::string out;
  char pair[4];
  for (uint32_t i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, i ? "-%02X" : "%02X", static_cast<uint8_t>(bytes[i]));
    out += pair;
  }
  return out;
}

// Known event types carry a name after the number; any other type still prints as its bare number.
std::string EventType(int32_t type) {
  switch (type) {
    case 2: return "2 start";
    case 3: return "3 shutdown";
    case 4: return "4 limit reached";
    case 5: return "5 limit cleared";
    case 6: return "6 version update";
    case 9: return "9 premium failure";
    case 10: return "10 premium success";
    default: return std::to_string(type);
  }
}

std::string Number(int64_t value) { return std::to_string(value); }

// Connection times are -1 when they do not apply (mode 1 has no connecting phase).
std::string ConnectionTime(int64_t ms) { return ms < 0 ? "-" : DurationText(ms); }

}  // namespace

// 0 marks an absent time. Any other value, negative ones included, is split and printed.
std::string LocalTimeText(int64_t localMs) {
  if (localMs == 0) return "-";
  time_t seconds = 0;
  int64_t millis = 0;
  Split(localMs, seconds, millis);
  std::tm t{};
  gmtime_r(&seconds, &t);  // already local: the offset is in the number
  return DateText(t, millis);
}

std::string GmtTimeText(int64_t gmtMs) {
  if (gmtMs == 0) return "-";
  time_t seconds = 0;
  int64_t millis = 0;
  Split(gmtMs, seconds, millis);
  std::tm t{};
  // A UTC instant is converted into this machine's zone, so the same report prints different clock
  // times on machines in different zones.
  localtime_r(&seconds, &t);
  return DateText(t, millis);
}

std::string DurationText(int64_t ms) {
  const bool negative = ms < 0;
  // The magnitude is taken in unsigned arithmetic so that the most negative int64_t negates
  // without overflow. Hours are not wrapped: -3723250 gives "-1:02:03.250", and 90000000 gives
  // "25:00:00".
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ms) : static_cast<uint64_t>(ms);
  const uint64_t seconds = magnitude / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  std::string out = text;
  if (magnitude % 1000) {
    std::snprintf(text, sizeof text, ".%03llu", static_cast<unsigned long long>(magnitude % 1000));
    out += text;
  }
  return out;
}

std::string VersionText(int64_t packed) {
  if (packed == 0) return "-";
  const uint64_t v = static_cast<uint64_t>(packed);
  return std::to_string(v >> 48) + "." + std::to_string((v >> 32) & 0xFFFF) + "." +
         std::to_string((v >> 16) & 0xFFFF) + "." + std::to_string(v & 0xFFFF);
}

// A null list counts as empty. Each row's cells are built in the same order as the header strings
// below, because PrintTable pairs them by position.
void PrintReport(std::ostream& out, const zavo::cl::ReqBehavior& report) {
  const int measures = report.measureList.IsNull() ? 0 : report.measureList.Count();
  const int events = report.eventList.IsNull() ? 0 : report.eventList.Count();
  out << "           " << measures << " measurements:\n";
  if (measures > 0) {
    std::vector<Row> rows;
    for (int i = 0; i < measures; ++i) {
      const zavo::cl::MeasureReq& m = *report.measureList.GetAt(i);
      rows.push_back({Number(i + 1), Number(m.recType), Number(m.cnu), Number(m.cnr),
                      Bssid(m.bssid), LocalTimeText(m.crTmLcl), GmtTimeText(m.crTmSrvr),
                      DurationText(m.duration), Number(m.sessType), Number(m.wifiRx),
                      Number(m.wifiTx), Number(m.cellRx), Number(m.cellTx),
                      ConnectionTime(m.totalConnTm), ConnectionTime(m.apConnTm), Number(m.bw),
                      Number(m.connDev), Number(m.connDevBitmask)});
    }
    PrintTable(out,
               {"#", "type", "cnu", "cnr", "bssid", "created (local)", "created (server)",
                "duration", "mode", "wifi rx", "wifi tx", "cell rx", "cell tx", "connected",
                "on ap", "bw", "devices", "device mask"},
               rows);
  }
  out << "           " << events << " events:\n";
  if (events > 0) {
    std::vector<Row> rows;
    for (int i = 0; i < events; ++i) {
      const zavo::cl::EventReq& e = *report.eventList.GetAt(i);
      rows.push_back({Number(i + 1), EventType(e.recType), Number(e.cnu),
                      LocalTimeText(e.evTmLcl), GmtTimeText(e.evTmSrvr), DurationText(e.duration),
                      VersionText(e.clVer), Number(e.cnr), Text(e.ssid), Number(e.failReason)});
    }
    PrintTable(out,
               {"#", "type", "cnu", "time (local)", "time (server)", "duration", "version", "cnr",
                "spot", "fail reason"},
               rows);
  }
}

}  // namespace zavosim
