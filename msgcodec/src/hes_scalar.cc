// Scalar wire forms: "T"/"F"; "I" + 4 bytes; "L", "D", "d" + 8 bytes; all big-endian.
#include <msgcodec/hes_scalar.h>

#include <bit>
#include <string_view>

#include "error_text.h"
#include "wire.h"

using namespace msgcodec_internal;

int CZavoHesBool::Serialize(CZavoOutput& output) const {
  // A bool is a single byte: 'T' or 'F'.
  return output.Append(mValue ? kTrue : kFalse);
}

int CZavoHesBool::Deserialize(CZavoInputParse& parse) {
  char marker = 0;
  if (parse.Input().ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to read boolean", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  // On any failure mValue keeps its previous value.
  if (marker == kTrue) {
    mValue = true;
  } else if (marker == kFalse) {
    mValue = false;
  } else {
    parse.AddToError("Expected boolean ('T' or 'F') but got something else", ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  return HES_OK;
}

int CZavoHesNum32::Serialize(CZavoOutput& output) const {
  char* at = output.ReserveAppend(kInt32Size);
  if (at == nullptr) return HES_E_NO_MEMORY;
  // Casting to uint32_t writes the signed value's two's-complement bits, big-endian, after the 'I'
  // marker.
  output.CommitAppend(PutInt32(at, static_cast<uint32_t>(mValue)));
  return HES_OK;
}

int CZavoHesNum32::Deserialize(CZavoInputParse& parse) {
  const char* bytes;
  // The marker and the four value bytes are taken together before the marker is checked.
  if (parse.Input().Extract(bytes, kInt32Size) != HES_OK) {
    parse.AddToError("Failed to read integer", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (bytes[0] != kInt) {
    parse.AddToError("Expected integer ('I'), but got something else", ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  // Loading reverses the cast, so negative values come back unchanged.
  mValue = static_cast<int32_t>(LoadBig32(bytes + 1));
  return HES_OK;
}

int CZavoHesNum64::Serialize64(char marker, CZavoOutput& output) const {
  char* at = output.ReserveAppend(kInt64Size);
  if (at == nullptr) return HES_E_NO_MEMORY;
  // The caller picks the marker: 'L' for int64, 'D' for double, 'd' for date.
  output.CommitAppend(PutInt64(at, marker, mValue));
  return HES_OK;
}

int CZavoHesNum64::Deserialize64(char marker, CZavoInputParse& parse) {
  const char* bytes;
  if (parse.Input().Extract(bytes, kInt64Size) != HES_OK) {
    parse.AddToError("Failed to read integer64 value", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  // For example: Expected 64 bit value (with 'L') but got something else.
  if (bytes[0] != marker) {
    AddError(parse, kLastChars,
             {"Expected 64 bit value (with '", std::string_view(&marker, 1),
              "') but got something else"});
    return HES_E_FORMAT;
  }
  mValue = LoadBig64(bytes + 1);
  return HES_OK;
}

int CZavoHesInt64::Serialize(CZavoOutput& output) const { return Serialize64(kLong, output); }

int CZavoHesInt64::Deserialize(CZavoInputParse& parse) { return Deserialize64(kLong, parse); }

CZavoHesDouble::CZavoHesDouble(double value) : CZavoHesNum64(0) {
  // The double's bit pattern is held in the shared 64-bit field. Num64's big-endian writer and
  // reader carry it unchanged, which is why the class table treats doubles like int64 values.
  mValue = std::bit_cast<uint64_t>(value);
}

CZavoHesDouble& CZavoHesDouble::operator=(double value) {
  mValue = std::bit_cast<uint64_t>(value);
  return *this;
}

// The same bit_cast in reverse returns the exact double that was stored.
CZavoHesDouble::operator double() const { return std::bit_cast<double>(mValue); }

int CZavoHesDouble::Serialize(CZavoOutput& output) const { return Serialize64(kDouble, output); }

int CZavoHesDouble::Deserialize(CZavoInputParse& parse) { return Deserialize64(kDouble, parse); }

int CZavoHesDate::Serialize(CZavoOutput& output) const { return Serialize64(kDate, output); }

int CZavoHesDate::Deserialize(CZavoInputParse& parse) { return Deserialize64(kDate, parse); }
