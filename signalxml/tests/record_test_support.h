// Shared by the SignalXml tests: readable failure output for CZavoString.
#pragma once

#include <oslayer/zavo_string.h>

#include <cstdio>
#include <ostream>

// UTF-16 units as text, with everything outside printable ASCII as \uXXXX, so that a failure
// shows blanks, line ends and surrogates exactly.
inline void PrintTo(const CZavoString& text, std::ostream* os) {
  *os << '"';
  for (char16_t unit : text.Str()) {
    if (unit >= 0x20 && unit < 0x7F && unit != u'\\' && unit != u'"') {
      *os << static_cast<char>(unit);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
      *os << escaped;
    }
  }
  *os << '"';
}
