// FuzzInput: takes a fuzzer's bytes apart front to back. Whatever is missing reads as zero or
// empty, so that every input, however short, is a valid one.
//
//   FuzzInput in(data, size);
//   const uint8_t kind = in.Byte();
//   const std::string_view meta = in.Bytes(in.U16());
//   const std::string_view rest = in.Rest();
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zavo_fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size)
      : mData(reinterpret_cast<const char*>(data)), mSize(size) {}

  bool Empty() const { return mAt >= mSize; }
  size_t Left() const { return mSize - mAt; }

  uint8_t Byte() { return mAt < mSize ? static_cast<uint8_t>(mData[mAt++]) : 0; }
  // Little-endian.
  uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }

  // Up to count bytes (fewer at the end of the input).
  std::string_view Bytes(size_t count) {
    const size_t n = std::min(count, mSize - mAt);
    const std::string_view out(mData + mAt, n);
    mAt += n;
    return out;
  }
  std::string_view Rest() { return Bytes(mSize - mAt); }

 private:
  const char* mData;
  size_t mSize;
  size_t mAt = 0;
};

// Bytes as UTF-16 units, two per unit, little-endian; an odd last byte is dropped.
inline std::u16string Utf16Units(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                   (static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  return units;
}

// Bytes as UTF-16 units, one per byte (Latin-1).
inline std::u16string Latin1Units(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  for (char c : bytes) units += static_cast<char16_t>(static_cast<uint8_t>(c));
  return units;
}

}  // namespace zavo_fuzz
