/*
 * Replaces the global operator new and delete so that every heap block goes through malloc and
 * free while three process-wide counters are kept: the number of allocations, the bytes held now
 * and the highest bytes held. Benchmarks read the counters around the code they measure. They call
 * ResetPeakBytes first when they want the growth from that point.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

long gAllocations = 0;
long gLiveBytes = 0;
long gPeakBytes = 0;

void* CountedAllocate(size_t size) {
  // A zero-byte request asks malloc for one byte, so operator new still returns a non-null pointer
  // of its own.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) {
    ++gAllocations;
    // Adds the usable size the allocator reports rather than the requested size; CountedFree
    // subtracts the same call's result for the same block, so each block's add and subtract match.
    gLiveBytes += static_cast<long>(malloc_usable_size(p));
    if (gLiveBytes > gPeakBytes) gPeakBytes = gLiveBytes;
  }
  return p;
}

void CountedFree(void* p) {
  if (p == nullptr) return;
  gLiveBytes -= static_cast<long>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

long AllocationCount() { return gAllocations; }
long LiveBytes() { return gLiveBytes; }
long PeakBytes() { return gPeakBytes; }
// The peak restarts at the bytes held now, so PeakBytes() minus LiveBytes() taken right after the
// reset is the growth since then.
void ResetPeakBytes() { gPeakBytes = gLiveBytes; }

void* operator new(size_t size) {
  void* p = CountedAllocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size) {
  void* p = CountedAllocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
// The sized forms ignore the size given and read it from the block, as the unsized forms do.
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }
