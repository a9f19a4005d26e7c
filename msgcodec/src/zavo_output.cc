/*
 * CZavoOutput keeps encoded bytes in one buffer that grows in whole steps of mGrowBy, writing
 * numbers big-endian through wire.h and strings as UTF-8 through utf.h. Reserve does every
 * reallocation, for GrowFor and for outside callers, and mDeleteData decides whether the buffer is
 * freed.
 */
#include <msgcodec/zavo_output.h>

#include <cstring>
#include <new>

#include "utf.h"
#include "wire.h"

using namespace msgcodec_internal;

// A step of 0 becomes 1, so the step division in GrowFor never divides by zero.
CZavoOutput::CZavoOutput(uint32_t growBy) : mGrowBy(growBy == 0 ? 1 : growBy) {}

CZavoOutput::~CZavoOutput() {
  if (mData != nullptr && mDeleteData) delete[] mData;
}

char* CZavoOutput::GrowFor(uint32_t count) {
  // The free space grows by whole growth steps until the bytes fit.
  const uint32_t free = mCapacity - mSize;
  // Assumes count exceeds the free space. Example: size 10, capacity 16, step 8, count 20 gives
  // free 6, missing 14, 2 steps and capacity 32.
  const uint64_t missing = uint64_t{count} - free;
  const uint64_t steps = (missing + mGrowBy - 1) / mGrowBy;
  const uint64_t capacity = uint64_t{mSize} + free + steps * mGrowBy;
  // Summed in 64 bits, so a capacity past UINT32_MAX is refused rather than wrapping.
  if (capacity > UINT32_MAX) return nullptr;
  if (Reserve(static_cast<uint32_t>(capacity)) != HES_OK) return nullptr;
  return mData + mSize;
}

int CZavoOutput::Grow(const char* bytes, uint32_t length) {
  char* at = GrowFor(length);
  if (at == nullptr) return HES_E_NO_MEMORY;
  std::memcpy(at, bytes, length);
  // The size grows only after the copy; on failure nothing changes.
  mSize += length;
  return HES_OK;
}

int CZavoOutput::Reserve(uint32_t capacity) {
  if (capacity <= mCapacity) return HES_OK;
  // nothrow turns a failed allocation into HES_E_NO_MEMORY, and the old buffer stays in place
  // until its bytes are copied.
  char* data = new (std::nothrow) char[capacity];
  if (data == nullptr) return HES_E_NO_MEMORY;
  if (mSize > 0) std::memcpy(data, mData, mSize);
  if (mData != nullptr && mDeleteData) delete[] mData;
  mData = data;
  mCapacity = capacity;
  return HES_OK;
}

int CZavoOutput::SetDataSize(uint32_t size) {
  if (size > mSize) return HES_E_BAD_ARGUMENT;
  mSize = size;
  return HES_OK;
}

int CZavoOutput::WriteUInt16(uint32_t value) {
  if (value > kMaxLength16) return HES_E_BAD_ARGUMENT;
  char bytes[2];
  StoreBig16(bytes, value);
  return Append(bytes, 2);
}

int CZavoOutput::WriteUInt32(uint32_t value) {
  char bytes[4];
  StoreBig32(bytes, value);
  return Append(bytes, 4);
}

int CZavoOutput::WriteUInt64(uint64_t value) {
  char bytes[8];
  StoreBig64(bytes, value);
  return Append(bytes, 8);
}

int CZavoOutput::WriteMarked32(char marker, uint32_t value) {
  char bytes[5] = {marker};
  StoreBig32(bytes + 1, value);
  return Append(bytes, 5);
}

int CZavoOutput::WriteMarked64(char marker, uint64_t value) {
  char bytes[9];
  PutInt64(bytes, marker, value);
  return Append(bytes, 9);
}

int CZavoOutput::WriteUtf8(const char16_t* units, uint32_t count) {
  if (count == 0) return HES_OK;
  // With room for the longest form, straight into the buffer.
  if (uint64_t{count} * 3 <= Room()) {
    bool surrogate = false;
    mSize = static_cast<uint32_t>(EncodeUtf8(units, count, mData + mSize, surrogate) - mData);
    return surrogate ? HES_E_NOT_SUPPORTED : HES_OK;
  }
  // Otherwise through a small block, so that each append carries many bytes and the buffer
  // grows as it would byte by byte.
  constexpr uint32_t kBlockUnits = 256;
  char block[kBlockUnits * 3];
  for (uint32_t done = 0; done < count; done += kBlockUnits) {
    // For 600 units the blocks hold 256, 256 and 88.
    const uint32_t n = count - done < kBlockUnits ? count - done : kBlockUnits;
    bool surrogate = false;
    const char* end = EncodeUtf8(units + done, n, block, surrogate);
    const int rc = Append(block, static_cast<uint32_t>(end - block));
    if (rc != HES_OK) return rc;
    // The block that holds the surrogate is appended first, so the output keeps what was encoded
    // before it.
    if (surrogate) return HES_E_NOT_SUPPORTED;
  }
  return HES_OK;
}
