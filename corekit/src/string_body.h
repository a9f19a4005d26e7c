// CZvStringBody: the characters of CZvString and CZvStringBuilder. Internal to CoreKit.
#pragma once

#include <corekit/string.h>

#include <cstdint>

namespace zvlang {

// The characters of strings and builders. Internal to CoreKit: only strings and builders reach
// a body, and a body that may be seen by a string is never changed.
//
// mData holds mCapacity + 1 units (room for the terminator that c_str writes); the units from
// mLength on are not initialised. Counted like ZvUnknownItf, without being one.
class CZvStringBody {
 public:
  virtual ~CZvStringBody();

  int AddRef() const { return ++mRefCount; }
  int Release() const {
    int count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }

  // A new body of count 0. Throws OutOfMemoryError when the body itself cannot be allocated;
  // returns null when its array cannot (callers then throw OutOfMemoryError).
  static CZvStringBody* Create(int capacity);
  // Create(body.mCapacity) holding body's units: the clone keeps the capacity, not the length.
  static CZvStringBody* Clone(const CZvStringBody& body);
  // As Create and Clone, but a missing array also throws OutOfMemoryError.
  static CZvStringBody* CreateOrThrow(int capacity);
  static CZvStringBody* CloneOrThrow(const CZvStringBody& body);

  // Growth: EnsureFree(n) makes room for n more units, growing to mLength + n + 16;
  // Grow grows to exactly newCapacity. Both throw OutOfMemoryError and then leave the body as
  // it was.
  void EnsureFree(int n);
  void Grow(int newCapacity);
  void Append(const char16_t* units, int n);
  void AppendNumber(int64_t value);
  void AppendNumber(double value);

  // Writes value as text (at most 20 units) and returns the count of units written. Integers in
  // decimal; doubles as a standard stream writes them by default (general notation, six
  // significant digits).
  static int FormatNumber(int64_t value, char16_t* target);
  static int FormatNumber(double value, char16_t* target);

  // Forward and backward search of n units; see CZvString::indexOf and lastIndexOf.
  int Find(const char16_t* pattern, int n, int from) const;
  int FindLast(const char16_t* pattern, int n, int from) const;

  // Editing, for builders. Range errors throw StringIndexOutOfBoundsException (SetCharAt and
  // SetLength: IndexOutOfBoundsException) with a message, before anything changes.
  void VerifyInsertOffset(int offset) const;
  void Insert(int offset, const char16_t* units, int n);
  void DeleteRange(int start, int end);
  void DeleteCharAt(int index);
  void Replace(int start, int end, const CZvString& s);
  void SetCharAt(int index, char16_t c);
  void SetLength(int n);
  void Reverse();
  // Gives back the unused units. Failure to allocate changes nothing and is not reported.
  void TrimToSize();

  mutable int32_t mRefCount;
  char16_t* mData;
  int32_t mLength;
  int32_t mCapacity;

 private:
  CZvStringBody();
  CZvStringBody(const CZvStringBody&) = delete;
  CZvStringBody& operator=(const CZvStringBody&) = delete;
};

}  // namespace zvlang
