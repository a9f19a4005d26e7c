// Counts the program's allocations and the bytes they hold: this program replaces the global
// operator new.
#pragma once

#include <cstddef>

long AllocationCount();
// Bytes held by live allocations (as malloc sizes them), and the most they reached since the
// last ResetAllocationPeak.
size_t AllocatedBytes();
size_t AllocationPeak();
void ResetAllocationPeak();
