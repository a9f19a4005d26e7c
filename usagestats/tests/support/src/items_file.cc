/*
 * Reads the store's items file and its ".meta" and ".update" neighbours byte by byte with a small
 * little-endian Cursor. Each whole record becomes the same one-line text that Describe gives for
 * in-memory measurements, events and report items. MeasurementText and EventText fix that text's
 * field order, so a record read from disk and an object built in a test compare equal as strings
 * when their fields match. SampleMeasurement and SampleEvent build objects whose fields vary with
 * a seed.
 */
#include <oslayer/zavo_string.h>
#include <usagestats_testing/fault_file_service.h>
#include <usagestats_testing/items_file.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace usagestats_testing {
namespace {

// Gives an empty string when the file cannot be opened.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Little-endian reader over bytes; Take fails (false) instead of reading past the end.
class Cursor {
 public:
  explicit Cursor(const std::string& bytes) : mBytes(bytes) {}
  // The bounds test is written as a difference so that mAt + n cannot overflow, and mAt never
  // passes the end. For example, bytes 01 02 00 00 give 0x0201.
  bool Take(size_t n, uint64_t& value) {
    if (mBytes.size() - mAt < n) return false;
    value = 0;
    for (size_t i = 0; i < n; ++i) {
      value |= static_cast<uint64_t>(static_cast<unsigned char>(mBytes[mAt + i])) << (8 * i);
    }
    mAt += n;
    return true;
  }
  bool I32(int64_t& v) {
    uint64_t u;
    if (!Take(4, u)) return false;
    // Sign-extends through int32_t, so bytes FF FF FF FF give -1, not 4294967295.
    v = static_cast<int32_t>(static_cast<uint32_t>(u));
    return true;
  }
  bool I64(int64_t& v) {
    uint64_t u;
    if (!Take(8, u)) return false;
    v = static_cast<int64_t>(u);
    return true;
  }
  bool Bytes(size_t n, std::string& out) {
    if (mBytes.size() - mAt < n) return false;
    out = mBytes.substr(mAt, n);
    mAt += n;
    return true;
  }
  size_t At() const { return mAt; }

 private:
  // Held by reference, so the bytes must outlive the cursor, as the locals in ReadStoredFiles do.
  const std::string& mBytes;
  size_t mAt = 0;
};

// Writes upper-case pairs joined by dashes: bytes 0x00 0x1F give "00-1F".
std::string Hex(const char* bytes, int n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i) text += '-';
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

std::string MeasurementText(const int64_t (&v)[16], const std::string& bssid) {
  static const char* kNames[16] = {"recType", "cnu",    "cnr",         "crTmSrvr",
                                   "crTmLcl", "duration", "sessType",  "wifiRx",
                                   "wifiTx",  "cellRx", "cellTx",      "totalConnTm",
                                   "apConnTm", "bw",    "connDev",     "connDevBitmask"};
  std::ostringstream out;
  out << "M";
  for (int i = 0; i < 16; ++i) {
    out << " " << kNames[i] << "=" << v[i];
    // bssid goes after cnr, where it lies in the record, so the text follows file order.
    if (i == 2) out << " bssid=" << bssid;
  }
  return out.str();
}

std::string EventText(const int64_t (&v)[8], const std::string& ssid) {
  static const char* kNames[8] = {"recType", "cnu", "evTmSrvr", "evTmLcl",
                                  "duration", "clVer", "cnr", "failReason"};
  std::ostringstream out;
  out << "E";
  for (int i = 0; i < 7; ++i) out << " " << kNames[i] << "=" << v[i];
  // ssid comes before failReason, as it does in the record.
  out << " ssid=" << ssid << " " << kNames[7] << "=" << v[7];
  return out.str();
}

}  // namespace

zvlang::CZvString FromUtf8(const std::string& text) {
  const CZavoString wide = CZavoString::FromUtf8(text);
  return zvlang::CZvString(wide.c_str(), wide.Length());
}

StoredFiles ReadStoredFiles(const std::filesystem::path& itemsPath) {
  StoredFiles files;
  // The neighbour names append to the whole path, so "x.bin" gives "x.bin.meta" and
  // "x.bin.update".
  const std::filesystem::path meta = itemsPath.string() + ".meta";
  files.metaExists = std::filesystem::is_regular_file(meta);
  if (files.metaExists) {
    const std::string bytes = ReadBytes(meta);
    Cursor c(bytes);
    int64_t magic = 0, count = 0;
    // The chain stops at the first false test, so count is read only when the file is 8 bytes long
    // and starts with the magic; otherwise metaCount stays 0.
    files.metaValid = bytes.size() == 8 && c.I32(magic) &&
                      magic == static_cast<int32_t>(0xABCD0003u) && c.I32(count);
    files.metaCount = static_cast<int32_t>(count);
  }
  files.markerExists = std::filesystem::exists(itemsPath.string() + ".update");
  files.itemsExists = std::filesystem::is_regular_file(itemsPath);
  if (!files.itemsExists) return files;
  const std::string bytes = ReadBytes(itemsPath);
  files.itemsBytes = static_cast<int64_t>(bytes.size());
  Cursor c(bytes);
  for (;;) {
    int64_t tag = 0;
    if (!c.I32(tag)) break;
    if (tag == 1) {
      int64_t v[16];
      std::string bssid;
      // Fields after the 4-byte tag, in file order, are 4+8+8+6+8+8+8+4+8+8+8+8+8+8+4+4+8 bytes.
      // That is 118 bytes, or 122 with the tag. The v indices follow the text, not the file: v[3]
      // is read after the bssid.
      const bool ok = c.I32(v[0]) && c.I64(v[1]) && c.I64(v[2]) && c.Bytes(6, bssid) &&
                      c.I64(v[3]) && c.I64(v[4]) && c.I64(v[5]) && c.I32(v[6]) && c.I64(v[7]) &&
                      c.I64(v[8]) && c.I64(v[9]) && c.I64(v[10]) && c.I64(v[11]) &&
                      c.I64(v[12]) && c.I32(v[13]) && c.I32(v[14]) && c.I64(v[15]);
      // A record that is cut short stops the parse without being added, and wholeBytes keeps the
      // end of the previous record.
      if (!ok) break;
      files.items.push_back(MeasurementText(v, Hex(bssid.data(), 6)));
    } else if (tag == 2) {
      int64_t v[8];
      int64_t length = 0;
      std::string ssid;
      // After the tag come 4+8*6 bytes, then a 4-byte length, that many ssid bytes and a 4-byte
      // failReason, so a record is 64 + length bytes with the tag. A negative length ends the
      // parse.
      const bool ok = c.I32(v[0]) && c.I64(v[1]) && c.I64(v[2]) && c.I64(v[3]) && c.I64(v[4]) &&
                      c.I64(v[5]) && c.I64(v[6]) && c.I32(length) && length >= 0 &&
                      c.Bytes(static_cast<size_t>(length), ssid) && c.I32(v[7]);
      if (!ok) break;
      files.items.push_back(EventText(v, ssid));
    } else {
      break;
    }
    // Updated only after a whole record, so the size of a torn tail is itemsBytes minus
    // wholeBytes.
    files.wholeBytes = static_cast<int64_t>(c.At());
  }
  return files;
}

std::string Describe(const zvbehave::Measurement& m) {
  const int64_t v[16] = {m.recType, m.cnu,    m.cnr,    m.crTmSrvr,    m.crTmLcl,  m.duration,
                         m.sessType, m.wifiRx, m.wifiTx, m.cellRx,      m.cellTx,   m.totalConnTm,
                         m.apConnTm, m.bw,     m.connDev, m.connDevBitmask};
  // Uses the bssid's own length, so a value that is not 6 bytes long still prints all of its
  // bytes.
  return MeasurementText(v, Hex(m.bssid->Value(), m.bssid->Length()));
}

std::string Describe(const zvbehave::Event& e) {
  const int64_t v[8] = {e.recType, e.cnu, e.evTmSrvr, e.evTmLcl,
                        e.duration, e.clVer, e.cnr, e.failReason};
  return EventText(v, Utf8(e.ssid));
}

std::string Describe(const zavo::cl::MeasureReq& m) {
  const int64_t v[16] = {m.recType, m.cnu,    m.cnr,    m.crTmSrvr,    m.crTmLcl,  m.duration,
                         m.sessType, m.wifiRx, m.wifiTx, m.cellRx,      m.cellTx,   m.totalConnTm,
                         m.apConnTm, m.bw,     m.connDev, m.connDevBitmask};
  const char* bytes = nullptr;
  const uint32_t n = m.bssid.Data(bytes);
  std::string text = "(";
  text.append(std::to_string(n)).append(")");
  // A bssid that is not exactly 6 bytes, or that has no data, shows as its length in brackets,
  // such as "(0)", so a wrong length shows in the failure.
  return MeasurementText(v, n == 6 && bytes ? Hex(bytes, 6) : text);
}

std::string Describe(const zavo::cl::EventReq& e) {
  const int64_t v[8] = {e.recType, e.cnu, e.evTmSrvr, e.evTmLcl,
                        e.duration, e.clVer, e.cnr, e.failReason};
  const char16_t* text = nullptr;
  const uint32_t n = e.ssid.Data(text);
  // No data gives an empty ssid.
  const std::string ssid = text ? Utf8(zvlang::CZvString(text, static_cast<int>(n))) : "";
  return EventText(v, ssid);
}

std::vector<std::string> DescribeReport(zavo::cl::ReqBehavior& report) {
  std::vector<std::string> lines;
  for (int i = 0; i < report.measureList.Count(); ++i) {
    lines.push_back(Describe(*report.measureList.GetAt(i)));
  }
  for (int i = 0; i < report.eventList.Count(); ++i) {
    lines.push_back(Describe(*report.eventList.GetAt(i)));
  }
  return lines;
}

SPtr<zvbehave::Measurement> SampleMeasurement(int seed) {
  SPtr<zvbehave::Measurement> m = zvbehave::Measurement::Create();
  const int64_t s = seed;
  m->cnu = 1000 + s;
  m->cnr = 0x0102030405060708LL + s;
  // Only the fourth byte follows the seed: seed 2 gives 00-11-22-A2-44-C5.
  const char bssid[6] = {0x00, 0x11, 0x22, static_cast<char>(0xA0 + seed), 0x44,
                         static_cast<char>(0xC5)};
  m->bssid->Set(bssid, 6);
  m->crTmSrvr = 1700000000000LL + s;
  m->crTmLcl = 1700003600000LL + s;
  m->duration = 61000 + s;
  // Cycles through 0, 1 and 2 as the seed grows, so seeds 0 and 3 share a session type.
  m->sessType = static_cast<int32_t>(seed % 3);
  m->wifiRx = 5000000000LL + s;
  m->wifiTx = 7000 + s;
  // The same for every seed.
  m->cellRx = -1;
  m->cellTx = 300 + s;
  m->totalConnTm = 4200 + s;
  m->apConnTm = 1200 + s;
  m->bw = 250000 + seed;
  m->connDev = 3 + seed;
  // Sets the top bit, so the value is INT64_MIN + 1 + seed.
  m->connDevBitmask = static_cast<int64_t>(0x8000000000000001ULL) + s;
  return m;
}

SPtr<zvbehave::Event> SampleEvent(int seed) {
  SPtr<zvbehave::Event> e = zvbehave::Event::Create();
  const int64_t s = seed;
  // recType is 9 for every seed.
  e->recType = 9;
  e->cnu = 2000 + s;
  e->evTmSrvr = 1700000000000LL + s;
  e->evTmLcl = 1700003600000LL + s;
  e->duration = 5 + s;
  e->clVer = 0x0001000200030004LL + s;
  e->cnr = -7 - s;
  // Holds non-ASCII UTF-8 bytes before and after the seed's digits, so the text goes through a
  // real UTF-8 conversion in FromUtf8 and back in Describe.
  std::string ssid = "Caf\xC3\xA9 ";
  ssid.append(std::to_string(seed)).append(" \xE2\x82\xAC");
  e->ssid = FromUtf8(ssid);
  e->failReason = -3 - seed;
  return e;
}

}  // namespace usagestats_testing
