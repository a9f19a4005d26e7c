// Counts the program's allocations and the bytes they hold: this program replaces the global
// operator new and delete.
#pragma once

long AllocationCount();
// Heap bytes held now (as the allocator rounds them), and the most held since ResetPeakBytes.
long LiveBytes();
long PeakBytes();
void ResetPeakBytes();
