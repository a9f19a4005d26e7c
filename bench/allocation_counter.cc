#include "allocation_counter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

long gAllocations = 0;
size_t gBytes = 0;
size_t gPeak = 0;

void* CountedAllocate(size_t size) {
  ++gAllocations;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) {
    gBytes += malloc_usable_size(p);
    if (gBytes > gPeak) gPeak = gBytes;
  }
  return p;
}

void CountedFree(void* p) {
  if (p == nullptr) return;
  gBytes -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

long AllocationCount() { return gAllocations; }
size_t AllocatedBytes() { return gBytes; }
size_t AllocationPeak() { return gPeak; }
void ResetAllocationPeak() { gPeak = gBytes; }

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
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }
