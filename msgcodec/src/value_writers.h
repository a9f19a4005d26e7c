// The one-chunk forms of strings and binaries, written straight into the room the output
// already has: the common case of CZavoHesString and CZavoHesBinary, shared with the tables
// of declared classes.
#pragma once

#include <msgcodec/zavo_output.h>

#include <cstdint>
#include <cstring>

#include "utf.h"
#include "wire.h"

namespace msgcodec_internal {

// Copies n bytes without a call for the short runs of a message (addresses, names).
inline void CopyBytes(char* to, const char* from, uint32_t n) {
  uint64_t a, b;
  uint32_t x, y;
  if (n >= 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    std::memcpy(&x, from, 4);
    std::memcpy(&y, from + n - 4, 4);
    std::memcpy(to, &x, 4);
    std::memcpy(to + n - 4, &y, 4);
  } else {
    for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// "B" length bytes when it is one chunk and fits the room left; false (nothing written)
// otherwise.
inline bool PutBinaryInRoom(CZavoOutput& output, const char* bytes, uint32_t length) {
  if (length > kMaxChunk || length + 3 > output.Room()) return false;
  char* at = output.ReserveAppend(3 + length);
  at[0] = kBinary;
  StoreBig16(at + 1, length);
  CopyBytes(at + 3, bytes, length);
  output.CommitAppend(at + 3 + length);
  return true;
}

// "S" count UTF-8 when it is one chunk and its longest form fits the room left: HES_OK, or
// HES_E_NOT_SUPPORTED at a surrogate (what was written stays); false when it does not apply
// (nothing written).
inline bool PutStringInRoom(CZavoOutput& output, const char16_t* units, uint32_t length, int& rc) {
  if (length > kMaxChunk || uint64_t{length} * 3 + 3 > output.Room()) return false;
  char* at = output.ReserveAppend(3);
  at[0] = kString;
  StoreBig16(at + 1, length);
  bool surrogate = false;
  output.CommitAppend(EncodeUtf8(units, length, at + 3, surrogate));
  rc = surrogate ? HES_E_NOT_SUPPORTED : HES_OK;
  return true;
}

}  // namespace msgcodec_internal
