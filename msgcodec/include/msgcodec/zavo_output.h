// CZavoOutput: the append-only, growable byte buffer every codec object writes into.
//
//   CZavoOutput out(4096);
//   int rc = MsgCodecBuildRequest("report", 6, request, out);
//   if (rc == HES_OK) Send(out.Data(), out.DataSize());
#pragma once

#include <msgcodec/hes_result.h>
#include <msgcodec/msgcodec_export.h>

#include <cstdint>
#include <cstring>

class MSGCODEC_EXPORT CZavoOutput {
 public:
  // growBy is the unit in which the buffer grows; 0 is taken as 1.
  explicit CZavoOutput(uint32_t growBy);
  // Frees the buffer unless SetDeleteDataAtDestruction(false) handed it to another owner.
  ~CZavoOutput();
  CZavoOutput(const CZavoOutput&) = delete;
  CZavoOutput& operator=(const CZavoOutput&) = delete;

  int Append(char c) {
    if (mSize == mCapacity) return Grow(&c, 1);
    mData[mSize++] = c;
    return HES_OK;
  }
  // HES_OK, or HES_E_NO_MEMORY with nothing changed. When the free space is too small the
  // buffer grows to size + (free space + a whole number of growth steps).
  int Append(const char* bytes, uint32_t length) {
    if (length > mCapacity - mSize) return Grow(bytes, length);
    if (length > 0) std::memcpy(mData + mSize, bytes, length);
    mSize += length;
    return HES_OK;
  }

  // The bytes written; null until the first non-empty append.
  const char* Data() const { return mData; }
  uint32_t DataSize() const { return mSize; }
  uint32_t Capacity() const { return mCapacity; }

  // Cuts the written data back to size (writers take back a partly written item with it);
  // HES_E_BAD_ARGUMENT and no change when size is beyond the data written.
  int SetDataSize(uint32_t size);

  // false hands the buffer to whoever took Data(); the new owner frees it with delete[].
  void SetDeleteDataAtDestruction(bool deleteData) { mDeleteData = deleteData; }

  // Grows the buffer to exactly capacity bytes when it is smaller (never shrinks). Lets a
  // writer that knows what is coming grow once instead of step by step.
  int Reserve(uint32_t capacity);

  // Room for count more bytes, for a writer that stores them itself: a pointer to where they
  // go (the buffer grows as Append would grow it for count bytes), or null when the buffer
  // cannot grow (HES_E_NO_MEMORY). Nothing becomes data until CommitAppend.
  //   char* at = out.ReserveAppend(5);
  //   if (at == nullptr) return HES_E_NO_MEMORY;
  //   ... store up to 5 bytes from at ...
  //   out.CommitAppend(at + 5);
  char* ReserveAppend(uint32_t count) {
    if (count <= mCapacity - mSize) return mData + mSize;
    return GrowFor(count);
  }
  // The bytes from the end of the data up to end are now data. REQUIRES: end lies within the
  // room the last ReserveAppend gave.
  void CommitAppend(const char* end) { mSize = static_cast<uint32_t>(end - mData); }
  // Bytes that can be appended without growing.
  uint32_t Room() const { return mCapacity - mSize; }

  // Wire items (big-endian). WriteUInt16 refuses values above 65535 with HES_E_BAD_ARGUMENT
  // before writing anything.
  int WriteUInt16(uint32_t value);
  int WriteUInt32(uint32_t value);
  int WriteUInt64(uint64_t value);
  // Marker byte followed by 4 or 8 big-endian bytes ("I", "L", "D", "d").
  int WriteMarked32(char marker, uint32_t value);
  int WriteMarked64(char marker, uint64_t value);

  // The UTF-8 form of count UTF-16 units. A surrogate unit stops the encoding with
  // HES_E_NOT_SUPPORTED; the units before it are already written.
  int WriteUtf8(const char16_t* units, uint32_t count);

 private:
  // Grows the free space by whole growth steps until count bytes fit: where they go, or null.
  char* GrowFor(uint32_t count);
  // Append when the free space is too small.
  int Grow(const char* bytes, uint32_t length);

  char* mData = nullptr;
  uint32_t mCapacity = 0;
  uint32_t mSize = 0;
  uint32_t mGrowBy;
  bool mDeleteData = true;
};
