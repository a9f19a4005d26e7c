// UTF-16 to UTF-8 and back for the string's wire form. Most text is ASCII: runs of it are
// narrowed and widened eight units at a time.
#pragma once

#include <cstdint>
#include <cstring>

#include "wire.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgcodec_internal {

// How many of the first count units are ASCII, narrowed to bytes at at; checked eight units at
// a time, so it may stop up to seven units before the first unit that is not.
inline uint32_t NarrowAscii(const char16_t* units, uint32_t count, char* at) {
  uint32_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + i), _mm_packus_epi16(v, v));
  }
#endif
  return i;
}

// How many of the first count bytes are ASCII, widened to units at at; checked sixteen bytes
// at a time, so it may stop up to fifteen bytes before the first byte that is not.
inline uint32_t WidenAscii(const char* bytes, uint32_t count, char16_t* at) {
  uint32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    if (_mm_movemask_epi8(v) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i + 8), _mm_unpackhi_epi8(v, zero));
  }
#endif
  return i;
}

// The UTF-8 form of count units at at (room for 3 bytes a unit): the end of what was written.
// A surrogate unit stops the encoding (surrogate set); the units before it are written.
//   unit <= 0x7F: 1 byte; <= 0x7FF: 2 bytes; 0xD800..0xDFFF: refused; otherwise 3 bytes.
inline char* EncodeUtf8(const char16_t* units, uint32_t count, char* at, bool& surrogate) {
  uint32_t i = 0;
  while (i < count) {
    const uint32_t run = NarrowAscii(units + i, count - i, at);
    i += run;
    at += run;
    while (i < count && units[i] <= 0x7F) *at++ = static_cast<char>(units[i++]);
    if (i == count) break;
    const uint32_t unit = units[i++];
    if (unit <= 0x7FF) {
      at[0] = static_cast<char>(0xC0 | (unit >> 6));
      at[1] = static_cast<char>(0x80 | (unit & 0x3F));
      at += 2;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      surrogate = true;
      return at;
    } else {
      at[0] = static_cast<char>(0xE0 | (unit >> 12));
      at[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      at[2] = static_cast<char>(0x80 | (unit & 0x3F));
      at += 3;
    }
  }
  return at;
}

}  // namespace msgcodec_internal
