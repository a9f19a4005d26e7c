// Call  := "c" 0x00 0x01 "m" length16 method-name argument "z"
// Reply := "r" major minor result "z"   (the version bytes are not checked)
#include <msgcodec/msgcodec_call.h>

#include <cstring>

#include "call_frame.h"
#include "wire.h"

using namespace msgcodec_internal;

// Writes the call head, the argument and 'z'; if any step fails, the output is cut back to its
// size before the call. Example: the method "add" gives 'c', kCallMajor, kCallMinor, 'm', 0x00
// 0x03, 'a' 'd' 'd', then the argument and 'z'.
int MsgCodecBuildRequest(const char* method, uint32_t methodLength, const CZavoHesClass& argument,
                         CZavoOutput& output) {
  const uint32_t saved = output.DataSize();
  // Refused before anything is written, because the length must fit the 16-bit field.
  if (methodLength > kMaxLength16) return HES_E_BAD_ARGUMENT;
  int rc = HES_OK;
  // One reservation holds the six head bytes and the name; CommitAppend then marks everything up
  // to the name's end as written.
  if (char* at = output.ReserveAppend(6 + methodLength); at == nullptr) {
    rc = HES_E_NO_MEMORY;
  } else {
    at[0] = kCall;
    at[1] = kCallMajor;
    at[2] = kCallMinor;
    at[3] = kMethod;
    StoreBig16(at + 4, methodLength);
    if (methodLength > 0) std::memcpy(at + 6, method, methodLength);
    output.CommitAppend(at + 6 + methodLength);
  }
  if (rc == HES_OK) rc = argument.Serialize(output);
  if (rc == HES_OK) rc = output.Append(kEnd);
  if (rc != HES_OK && output.DataSize() >= saved) output.SetDataSize(saved);
  return rc;
}

// Reads and checks 'c', the version, 'm' and the method name, leaving the input at the first value
// after the name. Versions 0.1 and 1.0 are accepted and any other is HES_E_NOT_SUPPORTED. A call
// header 'H' where 'm' belongs is refused the same way.
int msgcodec_internal::ReadCallHead(CZavoInputParse& parse, uint8_t& major, uint8_t& minor,
                                    CZavoHesName& method) {
  CZavoInput& input = parse.Input();
  const char* bytes;
  if (input.Extract(bytes, 3) != HES_OK) {
    parse.AddToError("Could not find data, while looking for the opening 'c' and version",
                     ZAVO_NO_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (bytes[0] != kCall) {
    parse.AddToError("Expected the opening 'c', but got something else", ZAVO_NO_LAST_CHARS);
    return HES_E_FORMAT;
  }
  major = static_cast<uint8_t>(bytes[1]);
  minor = static_cast<uint8_t>(bytes[2]);
  if (!((major == 0 && minor == 1) || (major == 1 && minor == 0))) {
    parse.AddToError("Expected call version 0x00 0x01 or 0x01 0x00, but got something else",
                     ZAVO_ADD_LAST_CHARS);
    return HES_E_NOT_SUPPORTED;
  }
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to read the method ('m')", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (marker == kCallHeader) {
    parse.AddToError("Call headers ('H') not supported", ZAVO_ADD_LAST_CHARS);
    return HES_E_NOT_SUPPORTED;
  }
  if (marker != kMethod) {
    parse.AddToError("Expected method ('m') but got something else", ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  if (input.Extract(bytes, 2) != HES_OK) {
    parse.AddToError("Failed to read method name length (after 'm')", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  // Big-endian: 0x00 0x03 gives a 3-byte name.
  const uint32_t length = LoadBig16(bytes);
  if (input.Extract(bytes, length) != HES_OK) {
    parse.AddToError("Failed to read method name", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  method = CZavoHesName(bytes, length);
  return HES_OK;
}

// Of the three head bytes, only 'r' is checked. result then reads its own value, and 'z' must
// follow at once.
int MsgCodecReadResponse(CZavoHesClass& result, CZavoInputParse& parse) {
  CZavoInput& input = parse.Input();
  const char* head;
  if (input.Extract(head, 3) != HES_OK) {
    parse.AddToError("Could not find data, while looking for the opening 'r' and version",
                     ZAVO_NO_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (head[0] != kReply) {
    parse.AddToError("Expected the opening 'r', but got something else", ZAVO_NO_LAST_CHARS);
    return HES_E_FORMAT;
  }
  const int rc = result.Deserialize(parse);
  if (rc != HES_OK) return rc;
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to read the terminating 'z'", ZAVO_NO_LAST_CHARS);
    return HES_E_FORMAT;
  }
  if (marker != kEnd) {
    parse.AddToError("Expected terminating 'z', but got something else", ZAVO_NO_LAST_CHARS);
    return HES_E_FORMAT;
  }
  return HES_OK;
}
