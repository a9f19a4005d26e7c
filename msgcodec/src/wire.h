// The Hessian 1.0 wire as the codec writes and reads it: marker bytes, big-endian numbers, and
// the fixed-size scalar forms. Every reader and writer of the codec takes them from here.
// The markers are the protocol's: never change them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The loads and stores below swap bytes, and the ASCII runs of utf.h are packed in registers:
// both take the host for little-endian, as x86-64 is.
static_assert(std::endian::native == std::endian::little);

namespace msgcodec_internal {

// ---- markers ----

inline constexpr char kNull = 'N';
inline constexpr char kTrue = 'T';
inline constexpr char kFalse = 'F';
inline constexpr char kInt = 'I';
inline constexpr char kLong = 'L';
inline constexpr char kDouble = 'D';
inline constexpr char kDate = 'd';
inline constexpr char kString = 'S';       // final string chunk; also a member name
inline constexpr char kStringChunk = 's';  // non-final string chunk
inline constexpr char kBinary = 'B';
inline constexpr char kBinaryChunk = 'b';
inline constexpr char kObject = 'M';
inline constexpr char kType = 't';
inline constexpr char kList = 'V';
inline constexpr char kListItemType = '[';
inline constexpr char kListLength = 'l';
inline constexpr char kEnd = 'z';
inline constexpr char kCall = 'c';
inline constexpr char kReply = 'r';
inline constexpr char kMethod = 'm';
inline constexpr char kCallHeader = 'H';

// The first byte of every value the codec reads.
inline bool IsValueMarker(char marker) {
  switch (marker) {
    case kNull:
    case kTrue:
    case kFalse:
    case kInt:
    case kLong:
    case kDouble:
    case kDate:
    case kString:
    case kStringChunk:
    case kBinary:
    case kBinaryChunk:
    case kObject:
    case kList:
      return true;
    default:
      return false;
  }
}

// The version bytes of the calls we write.
inline constexpr char kCallMajor = 0x00;
inline constexpr char kCallMinor = 0x01;

// Chunks of strings (UTF-16 units) and binaries (bytes) hold at most this many.
inline constexpr uint32_t kMaxChunk = 0xFFFF;
// A 16-bit length on the wire.
inline constexpr uint32_t kMaxLength16 = 0xFFFF;

// ---- big-endian numbers ----

inline uint32_t LoadBig16(const char* at) {
  return (uint32_t{static_cast<unsigned char>(at[0])} << 8) | static_cast<unsigned char>(at[1]);
}
inline uint32_t LoadBig32(const char* at) {
  uint32_t big;
  std::memcpy(&big, at, 4);
  return __builtin_bswap32(big);
}
inline uint64_t LoadBig64(const char* at) {
  uint64_t big;
  std::memcpy(&big, at, 8);
  return __builtin_bswap64(big);
}

// REQUIRES: value <= 0xFFFF.
inline void StoreBig16(char* at, uint32_t value) {
  at[0] = static_cast<char>(value >> 8);
  at[1] = static_cast<char>(value);
}
inline void StoreBig32(char* at, uint32_t value) {
  const uint32_t big = __builtin_bswap32(value);
  std::memcpy(at, &big, 4);
}
inline void StoreBig64(char* at, uint64_t value) {
  const uint64_t big = __builtin_bswap64(value);
  std::memcpy(at, &big, 8);
}

// ---- fixed-size scalars: marker and value ----

// Bytes of "I" + 4 and of "L", "D", "d" + 8.
inline constexpr uint32_t kInt32Size = 5;
inline constexpr uint32_t kInt64Size = 9;

inline char* PutInt32(char* at, uint32_t value) {
  at[0] = kInt;
  StoreBig32(at + 1, value);
  return at + kInt32Size;
}
inline char* PutInt64(char* at, char marker, uint64_t value) {
  at[0] = marker;
  StoreBig64(at + 1, value);
  return at + kInt64Size;
}

}  // namespace msgcodec_internal
