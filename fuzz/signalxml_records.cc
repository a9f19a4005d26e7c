// The callback records' readers and one of their writers: FromXml and DeSerialize of any text
// into each record, and values made of XML 1.0 characters written with ToXml and Serialize and
// read back, which must give the record that was written.
//
// Input: choice:u8 rest. choice % 7 is the record; choice / 7 % 4 the check: 0 FromXml of rest
// as UTF-8, 1 DeSerialize of rest as UTF-16LE units, 2 DeSerialize of rest as Latin-1,
// 3 the round trips of a record whose fields are taken from rest.
#include <signalxml/signalxml.h>

#include <cstdint>
#include <string>

#include "support/fuzz_files.h"
#include "support/fuzz_input.h"

namespace {

using namespace zavo::enginecallbacks;
using zavo_fuzz::FuzzInput;

// Text that XML 1.0 can carry: TAB, LF, CR, U+0020..U+D7FF, U+E000..U+FFFD and whole
// surrogate pairs. Any other unit becomes a printable ASCII character.
CZavoString XmlText(FuzzInput& in) {
  const std::u16string raw = zavo_fuzz::Utf16Units(in.Bytes(2 * (in.Byte() % 64)));
  std::u16string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char16_t u = raw[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    if (high && i + 1 < raw.size() && raw[i + 1] >= 0xDC00 && raw[i + 1] <= 0xDFFF) {
      text += u;
      text += raw[++i];
    } else if (u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
               (u >= 0xE000 && u <= 0xFFFD)) {
      text += u;
    } else {
      text += static_cast<char16_t>(0x20 + u % 0x5F);
    }
  }
  return CZavoString(text);
}

int32_t Number(FuzzInput& in) { return static_cast<int32_t>(in.U32()); }
bool Present(FuzzInput& in) { return in.Byte() & 1; }

// Sets each field from the input, or leaves it absent (at its default value, so that equality
// does not see an old value of an absent field).
void Fill(CStatus& r, FuzzInput& in) {
  if (Present(in)) r.SetStatus(Number(in));
}
void Fill(CVersionUpdate& r, FuzzInput& in) {
  if (Present(in)) r.SetVersionUpdate(static_cast<EVERSION_UPDATE>(Number(in)));
}
void Fill(COpenBrowser& r, FuzzInput& in) {
  if (Present(in)) r.SetUrl(XmlText(in));
  if (Present(in)) r.SetBssid(XmlText(in));
  if (Present(in)) r.SetCaptive(in.Byte() & 1);
  if (Present(in)) r.SetForce(in.Byte() & 1);
}
void Fill(CAutoLoginCred& r, FuzzInput& in) {
  if (Present(in)) r.SetCred(static_cast<EAUTO_LOGIN_CREDENTIALS>(Number(in)));
  if (Present(in)) r.SetBssid(XmlText(in));
}
void Fill(CDisclaimer& r, FuzzInput& in) {
  if (Present(in)) r.SetSsid(XmlText(in));
  if (Present(in)) r.SetBssid(XmlText(in));
}
void Fill(CPremiumSpot& r, FuzzInput& in) {
  if (Present(in)) r.SetPremiumSpot(static_cast<EPREMIUM_SPOT>(Number(in)));
  if (Present(in)) r.SetSsid(XmlText(in));
}
void Fill(CConnectionMode& r, FuzzInput& in) {
  if (Present(in)) r.SetConnectionMode(static_cast<ECONNECTION_MODE>(Number(in)));
}

template <class Record>
void Check(int check, FuzzInput& in) {
  Record record;
  switch (check) {
    case 0: {
      const std::string_view text = in.Rest();
      record.FromXml(CZavoString::FromUtf8(text));
      break;
    }
    case 1:
      record.DeSerialize(CZavoString(zavo_fuzz::Utf16Units(in.Rest())));
      break;
    case 2:
      record.DeSerialize(CZavoString(zavo_fuzz::Latin1Units(in.Rest())));
      break;
    default: {
      Fill(record, in);
      CZavoString xml;
      record.ToXml(xml);
      Record fromXml;
      if (!fromXml.FromXml(xml)) zavo_fuzz::Fail("ToXml wrote what FromXml refuses");
      if (fromXml != record) zavo_fuzz::Fail("ToXml then FromXml changed the record");
      CZavoString serial;
      if (record.Serialize(serial)) {
        Record fromSerial;
        fromSerial.DeSerialize(serial);
        if (fromSerial != record) zavo_fuzz::Fail("Serialize then DeSerialize changed the record");
      }
      break;
    }
  }
  (void)record.ToString();
  CZavoString xml;
  record.ToXml(xml);
  CZavoString serial;
  (void)record.Serialize(serial);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t choice = in.Byte();
  const int check = choice / 7 % 4;
  switch (choice % 7) {
    case 0:
      Check<CStatus>(check, in);
      break;
    case 1:
      Check<CVersionUpdate>(check, in);
      break;
    case 2:
      Check<COpenBrowser>(check, in);
      break;
    case 3:
      Check<CAutoLoginCred>(check, in);
      break;
    case 4:
      Check<CDisclaimer>(check, in);
      break;
    case 5:
      Check<CPremiumSpot>(check, in);
      break;
    default:
      Check<CConnectionMode>(check, in);
      break;
  }
  return 0;
}
