// Traffic: a pair of byte counters, received and sent.
#pragma once

#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave {

// Sums and differences wrap as two's complement, like the engine's own counters.
class USAGESTATS_EXPORT Traffic {
 public:
  Traffic() = default;
  Traffic(int64_t rx, int64_t tx) : rx(rx), tx(tx) {}
  Traffic(const Traffic& other) = default;
  Traffic& operator=(const Traffic& other) = default;

  Traffic& Copy(const Traffic& other);
  Traffic& SafeCopy(const Traffic& other);
  Traffic& Add(const Traffic& other);
  Traffic& Subtract(const Traffic& other);
  void Zero();
  bool IsZero() const;
  bool equals(const Traffic& other) const;
  int32_t hashCode() const;

  int64_t rx = 0;  // bytes received
  int64_t tx = 0;  // bytes sent
};

}  // namespace zvbehave
