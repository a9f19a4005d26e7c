// The serial form of a record, appended to the caller's text, one token per field in order:
//
//   serial := token*
//   token  := "-"                                  -- absent field
//           | length:digit{5} text:unit[length]    -- present field
//
// length counts the UTF-16 units of the value text, in decimal with leading zeros ("%05d").
// The value text is the one of the XML form, unescaped. A value longer than 99 999 units has no
// length: Serialize then refuses the whole record.
//
// Reading accepts exactly this: a token that is cut short, a length that is not five decimal
// digits or that runs past the end makes DeSerialize false, leaving the fields read before it
// set. Text after the last token is ignored.
#include <string>

#include "record_forms.h"

namespace zavo::enginecallbacks::signal_forms {
namespace {

constexpr int32_t kLengthDigits = 5;
constexpr int32_t kMaxLength = 99999;

}  // namespace

bool WriteSerial(const SRecordRef& record, CZavoString& serial) {
  std::u16string out;
  for (const SFieldRef& field : record) {
    if (!*field.mExist) {
      out += u'-';
      continue;
    }
    const CZavoString text = field.mType->mText(field.mValue);
    int32_t length = text.Length();
    if (length > kMaxLength) return false;
    char16_t digits[kLengthDigits];
    for (int32_t i = kLengthDigits - 1; i >= 0; --i, length /= 10) {
      digits[i] = static_cast<char16_t>(u'0' + length % 10);
    }
    out.append(digits, kLengthDigits);
    out += text.Str();
  }
  serial += CZavoString(out);
  return true;
}

bool ReadSerial(const SRecordRef& record, const CZavoString& serial) {
  ClearFlags(record);
  const std::u16string& in = serial.Str();
  if (in.size() < static_cast<size_t>(kLengthDigits)) return false;
  size_t at = 0;
  for (const SFieldRef& field : record) {
    if (at >= in.size()) return false;
    if (in[at] == u'-') {
      ++at;
      continue;
    }
    if (in.size() - at < static_cast<size_t>(kLengthDigits)) return false;
    size_t length = 0;
    for (int32_t i = 0; i < kLengthDigits; ++i) {
      const char16_t unit = in[at + i];
      if (unit < u'0' || unit > u'9') return false;
      length = length * 10 + (unit - u'0');
    }
    at += kLengthDigits;
    if (in.size() - at < length) return false;
    field.mType->mRead(field.mValue, CZavoString(std::u16string_view(in).substr(at, length)));
    *field.mExist = true;
    at += length;
  }
  return true;
}

}  // namespace zavo::enginecallbacks::signal_forms
