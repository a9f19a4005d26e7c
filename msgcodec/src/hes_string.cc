// String := ("s" 0xFF 0xFF utf8[65535 units])* "S" count16 utf8[count units] | "N"
// Binary := ("b" 0xFF 0xFF byte[65535])* "B" count16 byte[count] | "N"
// Chunk counts are big-endian; a string chunk counts UTF-16 units, not bytes.
#include <msgcodec/hes_string.h>

#include <cstring>
#include <new>

#include "utf.h"
#include "value_writers.h"
#include "wire.h"

using namespace msgcodec_internal;

namespace {

// Decoded units of a string being read. Grows geometrically: a value of many chunks costs
// linear time, not one copy of everything gathered per chunk.
class UnitBuffer {
 public:
  UnitBuffer() = default;
  ~UnitBuffer() { delete[] mUnits; }
  UnitBuffer(const UnitBuffer&) = delete;
  UnitBuffer& operator=(const UnitBuffer&) = delete;

  // Makes room for at least units units and keeps the mSize units already gathered. Doubling is
  // preferred. It falls back to exactly units when doubling is too short, or when doubling would
  // make the byte size pass UINT32_MAX. It returns false if even units is too large or allocation
  // fails, and the old buffer then stays in place. Example: capacity 100 and Reserve(150) give
  // 200; capacity 0 and Reserve(150) give 150.
  bool Reserve(uint64_t units) {
    if (units <= mCapacity) return true;
    uint64_t capacity = mCapacity == 0 ? units : uint64_t{mCapacity} * 2;
    if (capacity < units) capacity = units;
    if (capacity > UINT32_MAX / sizeof(char16_t)) capacity = units;
    if (capacity > UINT32_MAX / sizeof(char16_t)) return false;
    // nothrow turns an allocation failure into a false return instead of an exception.
    char16_t* grown = new (std::nothrow) char16_t[capacity];
    if (grown == nullptr) return false;
    if (mSize > 0) std::memcpy(grown, mUnits, mSize * sizeof(char16_t));
    delete[] mUnits;
    mUnits = grown;
    mCapacity = static_cast<uint32_t>(capacity);
    return true;
  }
  // REQUIRES: room reserved.
  void Push(char16_t unit) { mUnits[mSize++] = unit; }
  // The ASCII bytes at the start of bytes (at most count), widened: how many there were.
  // REQUIRES: room reserved for count units.
  uint32_t PushAscii(const char* bytes, uint32_t count) {
    char16_t* at = mUnits + mSize;
    uint32_t run = WidenAscii(bytes, count, at);
    // WidenAscii works in blocks of sixteen and may stop early, so this loop takes the remaining
    // ASCII bytes one by one up to the first non-ASCII byte or count. Example: 20 ASCII bytes
    // followed by 0xC3 gives 16 from WidenAscii (0 without SSE2), then the loop adds 4 (or 20),
    // and run is 20.
    while (run < count && static_cast<unsigned char>(bytes[run]) <= 0x7F) {
      at[run] = static_cast<unsigned char>(bytes[run]);
      ++run;
    }
    // Only the size moves here; the bytes stay in the input, and the caller must extract run of
    // them.
    mSize += run;
    return run;
  }
  uint32_t Size() const { return mSize; }
  uint32_t Capacity() const { return mCapacity; }
  const char16_t* Units() const { return mUnits; }
  // Hands the buffer to the caller, who then owns it and must delete[] it; the buffer is left
  // empty, so its destructor frees nothing.
  char16_t* Take() {
    char16_t* units = mUnits;
    mUnits = nullptr;
    mSize = mCapacity = 0;
    return units;
  }

 private:
  // Holds mCapacity units, of which the first mSize are decoded; both counts are in units, not
  // bytes.
  char16_t* mUnits = nullptr;
  uint32_t mSize = 0;
  uint32_t mCapacity = 0;
};

// True for bytes of the form 10xxxxxx such as 0xA9; false for 0xC3 or 0x41.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// One character of UTF-8 into one UTF-16 unit. Failures carry no last chars.
int DecodeUtf8(CZavoInputParse& parse, char16_t& unit) {
  CZavoInput& input = parse.Input();
  char leadByte = 0;
  input.ReadByte(leadByte);  // REQUIRES: a byte remains
  const unsigned char lead = static_cast<unsigned char>(leadByte);
  const char* more;
  if (lead <= 0x7F) {
    unit = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    if (input.Extract(more, 1) != HES_OK) {
      parse.AddToError("Corrupted utf8: Sequence terminated in the middle of a 2-byte char",
                       ZAVO_NO_LAST_CHARS);
      return HES_E_FORMAT;
    }
    if (!IsContinuation(more[0])) {
      parse.AddToError(
          "Corrupted utf8: Format of second byte in a two-byte encoding is not 10zzzzzz",
          ZAVO_NO_LAST_CHARS);
      return HES_E_FORMAT;
    }
    // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
    unit = static_cast<char16_t>(((lead & 0x1F) << 6) | (more[0] & 0x3F));
  } else if ((lead & 0xF0) == 0xE0) {
    if (input.Extract(more, 2) != HES_OK) {
      parse.AddToError("Corrupted utf8: Sequence terminated in the middle of a 3-byte char",
                       ZAVO_NO_LAST_CHARS);
      return HES_E_FORMAT;
    }
    if (!IsContinuation(more[0]) || !IsContinuation(more[1])) {
      parse.AddToError(
          "Corrupted utf8: Format of second or third byte in a three-byte encoding is not "
          "10zzzzzz",
          ZAVO_NO_LAST_CHARS);
      return HES_E_FORMAT;
    }
    // Example: 0xE2 0x82 0xAC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    unit =
        static_cast<char16_t>(((lead & 0x0F) << 12) | ((more[0] & 0x3F) << 6) | (more[1] & 0x3F));
  } else if ((lead & 0xF8) == 0xF0) {
    // A character above 0xFFFF would need two UTF-16 units, and this decoder yields exactly one.
    parse.AddToError("utf8: Unicode value greater than 0xFFFF not supported yet",
                     ZAVO_NO_LAST_CHARS);
    return HES_E_FORMAT;
  } else {
    // Reached by continuation bytes 0x80..0xBF and by 0xF8..0xFF used as a lead.
    parse.AddToError("Corrupted utf8: Unsupported leading byte", ZAVO_NO_LAST_CHARS);
    return HES_E_FORMAT;
  }
  return HES_OK;
}

}  // namespace

// ---- CZavoHesString ----

CZavoHesString::~CZavoHesString() { Release(); }

// Frees the data only when it is owned; data set by SetExternal is left to its owner. mIsNull is
// not touched, so callers set it afterwards.
void CZavoHesString::Release() {
  if (mOwnsData && mData != nullptr) delete[] mData;
  mData = nullptr;
  mLength = 0;
  mOwnsData = false;
}

// Takes the pointer as is without freeing the old one. Every caller calls Release first, or an
// owned buffer would be lost.
void CZavoHesString::Adopt(char16_t* data, uint32_t length, bool owns) {
  mData = data;
  mLength = length;
  mOwnsData = owns;
}

int CZavoHesString::SetNull(bool null) {
  mIsNull = null;
  return HES_OK;
}

// The copy is made before Release, so on HES_E_NO_MEMORY the previous value stays intact. A null
// text gives a null value of length 0; a non-null text of length 0 gives an empty, non-null value.
int CZavoHesString::Copy(const char16_t* text, uint32_t length) {
  if (text == nullptr) length = 0;
  char16_t* copy = nullptr;
  if (length > 0) {
    copy = new (std::nothrow) char16_t[length];
    if (copy == nullptr) return HES_E_NO_MEMORY;
    std::memcpy(copy, text, length * sizeof(char16_t));
  }
  Release();
  Adopt(copy, length, true);
  return SetNull(text == nullptr);
}

// Counts up to the terminating zero in 64 bits, so a run longer than UINT32_MAX is refused instead
// of wrapping.
int CZavoHesString::Copy(const char16_t* text) {
  uint64_t length = 0;
  if (text != nullptr) {
    while (text[length] != 0) {
      if (++length > UINT32_MAX) return HES_E_BAD_ARGUMENT;
    }
  }
  return Copy(text, static_cast<uint32_t>(length));
}

// Each byte becomes the unit of the same value, 0..255. No UTF-8 decoding is done, so 0xC3 0xA9
// gives two units, not one.
int CZavoHesString::Copy(const char* text, uint32_t length) {
  if (text == nullptr) length = 0;
  char16_t* copy = nullptr;
  if (length > 0) {
    copy = new (std::nothrow) char16_t[length];
    if (copy == nullptr) return HES_E_NO_MEMORY;
    for (uint32_t i = 0; i < length; ++i) copy[i] = static_cast<unsigned char>(text[i]);
  }
  Release();
  Adopt(copy, length, true);
  return SetNull(text == nullptr);
}

int CZavoHesString::Copy(const char* text) {
  const size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length > UINT32_MAX) return HES_E_BAD_ARGUMENT;
  return Copy(text, static_cast<uint32_t>(length));
}

// Points at text without copying it and never frees it. text must outlive every use of this value,
// until the next Release or Copy. A null text forces the length to 0.
void CZavoHesString::SetExternal(const char16_t* text, uint32_t length) {
  Release();
  Adopt(const_cast<char16_t*>(text), text == nullptr ? 0 : length, false);
  SetNull(text == nullptr);
}

// On failure the output is cut back to its size before the call, so a half-written value never
// remains in it.
int CZavoHesString::Serialize(CZavoOutput& output) const {
  const uint32_t saved = output.DataSize();
  const int rc = DoSerialize(output);
  if (rc != HES_OK && output.DataSize() >= saved) output.SetDataSize(saved);
  return rc;
}

int CZavoHesString::DoSerialize(CZavoOutput& output) const {
  if (mIsNull) return output.Append(kNull);
  const char16_t* units = mData;
  uint32_t remaining = mLength;
  int rc;
  // When PutStringInRoom reports the value as handled, rc is already the result. Otherwise the
  // chunked form below is written from units and remaining.
  if (PutStringInRoom(output, units, remaining, rc)) return rc;
  // With the grammar's 65535 units per 's' chunk, 70000 units give one 's' chunk and a final 'S'
  // of 4465. Exactly 65535 units give only an 'S' counting 0xFFFF, and 0 units give an 'S'
  // counting 0.
  while (remaining > kMaxChunk) {
    const char chunk[3] = {kStringChunk, '\xFF', '\xFF'};
    if ((rc = output.Append(chunk, 3)) != HES_OK) return rc;
    if ((rc = output.WriteUtf8(units, kMaxChunk)) != HES_OK) return rc;
    units += kMaxChunk;
    remaining -= kMaxChunk;
  }
  if ((rc = output.Append(kString)) != HES_OK) return rc;
  if ((rc = output.WriteUInt16(remaining)) != HES_OK) return rc;
  return output.WriteUtf8(units, remaining);
}

// Reads an 'N' or a run of chunks ending in 'S'. The value is replaced only after the whole string
// is read, so on any error the old value stays as it was.
int CZavoHesString::Deserialize(CZavoInputParse& parse) {
  CZavoInput& input = parse.Input();
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to read string value", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (marker == kNull) {
    Release();
    return SetNull(true);
  }
  UnitBuffer gathered;
  for (;;) {
    // This is checked for every chunk, so an 's' must be followed by another 's' or an 'S'.
    if (marker != kString && marker != kStringChunk) {
      parse.AddToError("Expected string ('S', 's' or 'N') but got something else",
                       ZAVO_ADD_LAST_CHARS);
      return HES_E_FORMAT;
    }
    const char* countBytes;
    if (input.Extract(countBytes, 2) != HES_OK) {
      parse.AddToError("Failed to read length of string value", ZAVO_ADD_LAST_CHARS);
      return HES_E_NO_DATA;
    }
    // The count is in UTF-16 units, not bytes: 'S' 0x00 0x03 may be followed by up to nine bytes.
    // A non-final 's' chunk is accepted with any count, not only 0xFFFF.
    const uint32_t count = LoadBig16(countBytes);
    // Every unit takes at least one byte: room beyond what the input holds is never needed.
    const uint32_t remaining = input.Remaining();
    // Example: 10 units gathered, a count of 1000 and 40 bytes left reserve room for 50 units.
    if (!gathered.Reserve(uint64_t{gathered.Size()} + (count < remaining ? count : remaining))) {
      parse.AddToError("Internal error: failed to store string data", ZAVO_ADD_LAST_CHARS);
      return HES_E_NO_MEMORY;
    }
    // i counts this chunk's units; it moves by the whole run after ASCII, or by one for each
    // decoded character.
    for (uint32_t i = 0; i < count;) {
      // Runs of ASCII straight through; everything else by DecodeUtf8.
      const uint32_t left = input.Remaining();
      const uint32_t most = count - i < left ? count - i : left;
      // most caps the run at both the chunk's remaining units and the input's bytes. The same
      // bytes are then extracted so the input moves past them.
      if (const uint32_t run = gathered.PushAscii(input.Current(), most); run > 0) {
        const char* ascii;
        input.Extract(ascii, run);
        i += run;
        continue;
      }
      ++i;
      // A run of 0 with bytes left means a non-ASCII lead byte. A left of 0 means the chunk claims
      // more units than the input holds.
      if (left == 0) {
        parse.AddToError("Failed to read string value", ZAVO_ADD_LAST_CHARS);
        return HES_E_NO_DATA;
      }
      char16_t unit;
      const int rc = DecodeUtf8(parse, unit);
      if (rc != HES_OK) return rc;
      gathered.Push(unit);
    }
    // 'S' ends the value; after an 's' the next chunk's marker is read.
    if (marker == kString) break;
    if (input.ReadByte(marker) != HES_OK) {
      parse.AddToError("Expected next block of string data, but got something else",
                       ZAVO_ADD_LAST_CHARS);
      return HES_E_NO_DATA;
    }
  }
  const uint32_t length = gathered.Size();
  char16_t* units = nullptr;
  // A buffer that is exactly full is handed over as is; otherwise a copy of length units is made
  // so the value holds no spare room. An empty string ends with null data, length 0, and is not
  // null.
  if (length > 0 && gathered.Capacity() == length) {
    units = gathered.Take();
  } else if (length > 0) {
    units = new (std::nothrow) char16_t[length];
    if (units == nullptr) {
      parse.AddToError("Failed to allocate data for decoding string", ZAVO_NO_LAST_CHARS);
      return HES_E_NO_MEMORY;
    }
    std::memcpy(units, gathered.Units(), length * sizeof(char16_t));
  }
  Release();
  Adopt(units, length, true);
  return SetNull(false);
}

// ---- CZavoHesBinary ----

CZavoHesBinary::~CZavoHesBinary() { Release(); }

// As for strings: only owned data is freed, and mIsNull is left to the caller.
void CZavoHesBinary::Release() {
  if (mOwnsData && mData != nullptr) delete[] mData;
  mData = nullptr;
  mLength = 0;
  mOwnsData = false;
}

void CZavoHesBinary::Adopt(char* data, uint32_t length, bool owns) {
  mData = data;
  mLength = length;
  mOwnsData = owns;
}

int CZavoHesBinary::SetNull(bool null) {
  mIsNull = null;
  return HES_OK;
}

// The copy is made before the old value is released. A null pointer gives a null value of length
// 0.
int CZavoHesBinary::Copy(const char* bytes, uint32_t length) {
  if (bytes == nullptr) length = 0;
  char* copy = nullptr;
  if (length > 0) {
    copy = new (std::nothrow) char[length];
    if (copy == nullptr) return HES_E_NO_MEMORY;
    std::memcpy(copy, bytes, length);
  }
  Release();
  Adopt(copy, length, true);
  return SetNull(bytes == nullptr);
}

// bytes are neither copied nor freed, so they must outlive every use of this value.
void CZavoHesBinary::SetExternal(const char* bytes, uint32_t length) {
  Release();
  Adopt(const_cast<char*>(bytes), bytes == nullptr ? 0 : length, false);
  SetNull(bytes == nullptr);
}

// A failed write is cut back to the output's size before the call.
int CZavoHesBinary::Serialize(CZavoOutput& output) const {
  const uint32_t saved = output.DataSize();
  const int rc = DoSerialize(output);
  if (rc != HES_OK && output.DataSize() >= saved) output.SetDataSize(saved);
  return rc;
}

int CZavoHesBinary::DoSerialize(CZavoOutput& output) const {
  if (mIsNull) return output.Append(kNull);
  const char* bytes = mData;
  uint32_t remaining = mLength;
  // If PutBinaryInRoom returns true, the whole value is written. Otherwise the chunked form
  // follows, as for strings but counting bytes.
  if (PutBinaryInRoom(output, bytes, remaining)) return HES_OK;
  int rc;
  while (remaining > kMaxChunk) {
    const char chunk[3] = {kBinaryChunk, '\xFF', '\xFF'};
    if ((rc = output.Append(chunk, 3)) != HES_OK) return rc;
    if ((rc = output.Append(bytes, kMaxChunk)) != HES_OK) return rc;
    bytes += kMaxChunk;
    remaining -= kMaxChunk;
  }
  if ((rc = output.Append(kBinary)) != HES_OK) return rc;
  if ((rc = output.WriteUInt16(remaining)) != HES_OK) return rc;
  return output.Append(bytes, remaining);
}

// As with strings, the old value is kept until the whole binary has been read.
int CZavoHesBinary::Deserialize(CZavoInputParse& parse) {
  CZavoInput& input = parse.Input();
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to read binary value", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (marker == kNull) {
    Release();
    return SetNull(true);
  }
  CZavoOutput gathered(512);
  for (;;) {
    if (marker != kBinary && marker != kBinaryChunk) {
      parse.AddToError("Expected binary ('B', 'b' or 'N') but got something else",
                       ZAVO_ADD_LAST_CHARS);
      return HES_E_FORMAT;
    }
    const char* countBytes;
    if (input.Extract(countBytes, 2) != HES_OK) {
      parse.AddToError("Failed to read length of binary value", ZAVO_ADD_LAST_CHARS);
      return HES_E_NO_DATA;
    }
    const uint32_t count = LoadBig16(countBytes);
    const char* bytes;
    // All of the chunk's bytes must be present before anything is stored, so a short input fails
    // before gathered grows.
    if (input.Extract(bytes, count) != HES_OK) {
      parse.AddToError("Failed to read binary value", ZAVO_ADD_LAST_CHARS);
      return HES_E_NO_DATA;
    }
    // Geometric growth: a value of many chunks is copied a bounded number of times.
    int rc = HES_OK;
    const uint32_t size = gathered.DataSize();
    if (gathered.Capacity() - size < count) {
      // Example: capacity 1000, size 900 and count 300 give 2000 by doubling. If doubling passes
      // UINT32_MAX, exactly size + count is asked for; if even that is too large, the read fails
      // with HES_E_NO_MEMORY.
      uint64_t capacity = uint64_t{gathered.Capacity()} * 2;
      if (capacity < uint64_t{size} + count) capacity = uint64_t{size} + count;
      if (capacity > UINT32_MAX) capacity = uint64_t{size} + count;
      rc = capacity > UINT32_MAX ? HES_E_NO_MEMORY
                                 : gathered.Reserve(static_cast<uint32_t>(capacity));
    }
    if (rc == HES_OK) rc = gathered.Append(bytes, count);
    if (rc != HES_OK) {
      parse.AddToError("Internal error: failed to store binary data", ZAVO_ADD_LAST_CHARS);
      return rc;
    }
    if (marker == kBinary) break;
    if (input.ReadByte(marker) != HES_OK) {
      parse.AddToError("Expected next block of binary data, but got something else",
                       ZAVO_ADD_LAST_CHARS);
      return HES_E_NO_DATA;
    }
  }
  // The gathered buffer becomes the value without a further copy.
  gathered.SetDeleteDataAtDestruction(false);
  Release();
  // gathered no longer frees its buffer, so this value owns the data and frees it on Release.
  Adopt(const_cast<char*>(gathered.Data()), gathered.DataSize(), true);
  return SetNull(false);
}
