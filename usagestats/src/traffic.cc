/*
 * Holds a pair of received and sent byte counters and gives them copy, add, subtract, zero,
 * equality and hash operations. The arithmetic goes through unsigned 64-bit values, so an overflow
 * wraps around instead of being undefined behavior.
 */
#include <usagestats/traffic.h>

namespace zvbehave {
namespace {

int64_t WrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WrappingSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// The hash of a 64-bit value folds its halves together, as the managed runtime's Long does.
uint32_t HashOf(int64_t v) {
  const auto u = static_cast<uint64_t>(v);
  return static_cast<uint32_t>(u ^ (u >> 32));
}

}  // namespace

Traffic& Traffic::Copy(const Traffic& other) {
  rx = other.rx;
  tx = other.tx;
  return *this;
}

Traffic& Traffic::SafeCopy(const Traffic& other) { return Copy(other); }

Traffic& Traffic::Add(const Traffic& other) {
  rx = WrappingAdd(rx, other.rx);
  tx = WrappingAdd(tx, other.tx);
  return *this;
}

Traffic& Traffic::Subtract(const Traffic& other) {
  rx = WrappingSub(rx, other.rx);
  tx = WrappingSub(tx, other.tx);
  return *this;
}

void Traffic::Zero() { rx = tx = 0; }

bool Traffic::IsZero() const { return rx == 0 && tx == 0; }

bool Traffic::equals(const Traffic& other) const { return rx == other.rx && tx == other.tx; }

// Combines the two halves with the usual 31 multiplier: rx=1, tx=0 gives h = 31*1+1 = 32, then
// 31*32+0 = 992.
int32_t Traffic::hashCode() const {
  uint32_t h = 1;
  h = 31 * h + HashOf(rx);
  h = 31 * h + HashOf(tx);
  return static_cast<int32_t>(h);
}

}  // namespace zvbehave
