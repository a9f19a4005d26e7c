/*
 * Implements CZvString on top of reference-counted CZvStringBody objects. Constructors build a new
 * body, sized one unit past the text. Copies and assignment only share the body pointer, and
 * searches are handed to the body's Find and FindLast. Each transformation that edits units first
 * takes a private clone with CloneOrThrow, edits only that clone and wraps it through the private
 * body constructor, so a body another string may hold is left as it was. The one exception is the
 * terminator slot that c_str writes past the length. Failed allocations become OutOfMemoryError.
 * ZvStringAdapter wraps one string in its own reference count.
 */
#include <corekit/string.h>
#include <corekit/throwable.h>

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <new>
#include <string>

#include "string_body.h"

namespace zvlang {

namespace {

// A capacity that fits a body, or OutOfMemoryError: no size may wrap around.
int Capacity(int64_t units) {
  // Callers pass the text length plus one as int64, so a length of INT32_MAX becomes 2147483648
  // and throws here instead of wrapping to a negative int.
  if (units < 0 || units > INT32_MAX) OutOfMemoryError::ThrowInstance();
  return static_cast<int>(units);
}

// A new body holding units, or OutOfMemoryError.
SPtr<CZvStringBody> NewBody(int64_t capacity, const char16_t* units, int count) {
  SPtr<CZvStringBody> body(CZvStringBody::CreateOrThrow(Capacity(capacity)));
  body->Append(units, count);
  return body;
}

// Capacity 20 is the longest int64 text: -9223372036854775808 is exactly 20 units. The char,
// short, int and long constructors all widen to int64 and come here.
SPtr<CZvStringBody> NewNumberBody(int64_t value) {
  SPtr<CZvStringBody> body(CZvStringBody::CreateOrThrow(20));
  body->mLength = CZvStringBody::FormatNumber(value, body->mData);
  return body;
}

// towlower may return a value that does not fit one 16-bit unit; that case keeps the original
// unit, so a case change never alters the length.
char16_t Lower(char16_t c) {
  std::wint_t r = std::towlower(c);
  return r > 0xFFFF ? c : static_cast<char16_t>(r);
}

char16_t Upper(char16_t c) {
  std::wint_t r = std::towupper(c);
  return r > 0xFFFF ? c : static_cast<char16_t>(r);
}

bool IsSpace(char16_t c) { return std::iswspace(c) != 0; }

// One or two units of a code point; 0 when it has none.
int EncodeCodePoint(int codePoint, char16_t* units) {
  // A negative code point becomes a huge unsigned value and fails the range test, so indexOf(-1)
  // gives -1. Example U+1F600: 0x1F600 - 0x10000 = 0xF600, whose top ten bits 0x3D give 0xD83D and
  // whose low ten bits 0x200 give 0xDE00.
  unsigned int cp = static_cast<unsigned int>(codePoint);
  if (cp > 0x10FFFF) return 0;
  if (cp <= 0xFFFF) {
    units[0] = static_cast<char16_t>(cp);
    return 1;
  }
  units[0] = static_cast<char16_t>((((cp - 0x10000) & 0xFFC00) >> 10) + 0xD800);
  units[1] = static_cast<char16_t>((cp & 0x3FF) + 0xDC00);
  return 2;
}

template <class Map>
int Compare(const CZvString& a, const CZvString& b, Map map) {
  // Units are compared up to the shorter length, and the first difference is returned as its
  // numeric gap: "ab" against "ad" gives 98 - 100 = -2.
  const int n = a.length() < b.length() ? a.length() : b.length();
  const char16_t* pa = a.Ptr();
  const char16_t* pb = b.Ptr();
  for (int i = 0; i < n; ++i) {
    int ca = map(pa[i]);
    int cb = map(pb[i]);
    if (ca != cb) return ca - cb;
  }
  // Equal prefixes fall back to the lengths, so "abc" against "ab" gives 1 whatever the length
  // gap.
  if (a.length() < b.length()) return -1;
  return a.length() > b.length() ? 1 : 0;
}

}  // namespace

CZvString::CZvString() : mBody(CZvStringBody::CreateOrThrow(64)) {}

CZvString::CZvString(const CZvString& other) : CharSequence(), mBody(other.mBody) {}

// The length is counted up to the terminator; INT32_MAX or more throws before the int conversion
// could lose it.
CZvString::CZvString(const char16_t* text) {
  size_t length = std::char_traits<char16_t>::length(text);
  if (length >= INT32_MAX) OutOfMemoryError::ThrowInstance();
  const int n = static_cast<int>(length);
  mBody = NewBody(int64_t{n} + 1, text, n);
}

CZvString::CZvString(const char16_t* text, int count)
    : mBody(NewBody(int64_t{count} + 1, text, count)) {}

CZvString::CZvString(const char16_t* text, int offset, int count)
    : mBody(NewBody(int64_t{count} + 1, text + offset, count)) {}

CZvString::CZvString(bool value) : mBody(NewBody(5, value ? u"true" : u"false", value ? 4 : 5)) {}

CZvString::CZvString(char16_t c) : mBody(NewBody(1, &c, 1)) {}
CZvString::CZvString(char value) : mBody(NewNumberBody(value)) {}
CZvString::CZvString(short value) : mBody(NewNumberBody(value)) {}
CZvString::CZvString(int value) : mBody(NewNumberBody(value)) {}
CZvString::CZvString(long value) : mBody(NewNumberBody(value)) {}
CZvString::CZvString(long long value) : mBody(NewNumberBody(value)) {}

CZvString::CZvString(double value) : mBody(CZvStringBody::CreateOrThrow(20)) {
  mBody->mLength = CZvStringBody::FormatNumber(value, mBody->mData);
}

// The sum is formed in int64 so two long strings cannot wrap; a and b are then appended in order
// into the one new body.
CZvString::CZvString(const CZvString& a, const CZvString& b)
    : mBody(CZvStringBody::CreateOrThrow(Capacity(int64_t{a.length()} + b.length() + 1))) {
  mBody->Append(a.Ptr(), a.length());
  mBody->Append(b.Ptr(), b.length());
}

CZvString::CZvString(const CZvStringBody& body) : mBody(const_cast<CZvStringBody*>(&body)) {}

CZvString::~CZvString() = default;

int CZvString::length() const { return mBody->mLength; }

char16_t CZvString::charAt(int index) const {
  if (index < 0 || index >= mBody->mLength) throw IndexOutOfBoundsException();
  return mBody->mData[index];
}

// substring checks the range; the result is a separate heap string that the caller frees with
// Release.
CharSequence* CZvString::subSequence(int start, int end) const {
  CZvString part = substring(start, end);
  CZvString* result = new (std::nothrow) CZvString(part);
  if (result == nullptr) OutOfMemoryError::ThrowInstance();
  return result;
}

void CZvString::Release() { delete this; }

bool CZvString::isEmpty() const { return length() == 0; }

int CZvString::compareTo(const CZvString& other) const {
  return Compare(*this, other, [](char16_t c) { return static_cast<int>(c); });
}

int CZvString::compareToIgnoreCase(const CZvString& other) const {
  return Compare(*this, other, [](char16_t c) { return static_cast<int>(Lower(c)); });
}

bool CZvString::equals(const CZvString& other) const { return compareTo(other) == 0; }

bool CZvString::equalsIgnoreCase(const CZvString& other) const {
  return compareToIgnoreCase(other) == 0;
}

bool CZvString::startsWith(const CZvString& prefix) const { return startsWith(prefix, 0); }

bool CZvString::startsWith(const CZvString& prefix, int offset) const {
  // offset + length is formed in int64 so a large offset cannot wrap; an empty prefix with offset
  // up to length gives true.
  if (offset < 0 || int64_t{offset} + prefix.length() > length()) return false;
  return std::memcmp(Ptr() + offset, prefix.Ptr(), prefix.length() * sizeof(char16_t)) == 0;
}

bool CZvString::endsWith(const CZvString& suffix) const {
  if (suffix.length() > length()) return false;
  return std::memcmp(Ptr() + length() - suffix.length(), suffix.Ptr(),
                     suffix.length() * sizeof(char16_t)) == 0;
}

int CZvString::indexOf(int codePoint) const { return indexOf(codePoint, 0); }

int CZvString::indexOf(int codePoint, int from) const {
  char16_t units[2];
  int n = EncodeCodePoint(codePoint, units);
  // An unencodable code point returns -1 without a search; otherwise its one or two units are
  // searched as a pattern, so a supplementary character matches only its whole pair.
  return n == 0 ? -1 : mBody->Find(units, n, from);
}

int CZvString::indexOf(const CZvString& pattern) const { return indexOf(pattern, 0); }

int CZvString::indexOf(const CZvString& pattern, int from) const {
  return mBody->Find(pattern.Ptr(), pattern.length(), from);
}

int CZvString::lastIndexOf(int codePoint) const { return lastIndexOf(codePoint, length()); }

int CZvString::lastIndexOf(int codePoint, int from) const {
  char16_t units[2];
  int n = EncodeCodePoint(codePoint, units);
  return n == 0 ? -1 : mBody->FindLast(units, n, from);
}

int CZvString::lastIndexOf(const CZvString& pattern) const {
  return lastIndexOf(pattern, length());
}

int CZvString::lastIndexOf(const CZvString& pattern, int from) const {
  return mBody->FindLast(pattern.Ptr(), pattern.length(), from);
}

CZvString CZvString::substring(int start) const {
  if (start < 0 || start > length()) throw StringIndexOutOfBoundsException(start);
  return CZvString(Ptr(), start, length() - start);
}

CZvString CZvString::substring(int start, int end) const {
  // The checks run in this order; an inverted range reports the negative span end - start, for
  // example -3 for (5, 2).
  if (start < 0) throw StringIndexOutOfBoundsException(start);
  if (end > length()) throw StringIndexOutOfBoundsException(end);
  if (start > end) throw StringIndexOutOfBoundsException(end - start);
  return CZvString(Ptr(), start, end - start);
}

CZvString CZvString::concat(const CZvString& other) const {
  // An empty other returns this string sharing its body; an empty this still builds a new body.
  if (other.isEmpty()) return *this;
  return CZvString(*this, other);
}

CZvString CZvString::replace(char16_t oldUnit, char16_t newUnit) const {
  const char16_t* units = Ptr();
  const int len = length();
  int first = 0;
  while (first < len && units[first] != oldUnit) ++first;
  // With no match, the result shares this body and nothing is allocated; otherwise only the clone
  // is edited, from the first match on.
  if (first == len) return *this;
  CZvString result(*CZvStringBody::CloneOrThrow(*mBody));
  char16_t* data = result.mBody->mData;
  for (int i = first; i < len; ++i) {
    if (data[i] == oldUnit) data[i] = newUnit;
  }
  return result;
}

CZvString CZvString::toLowerCase() const {
  // Always clones, even when no unit changes case; toUpperCase works the same way with Upper.
  CZvString result(*CZvStringBody::CloneOrThrow(*mBody));
  char16_t* data = result.mBody->mData;
  for (int i = 0; i < length(); ++i) data[i] = Lower(data[i]);
  return result;
}

CZvString CZvString::toUpperCase() const {
  CZvString result(*CZvStringBody::CloneOrThrow(*mBody));
  char16_t* data = result.mBody->mData;
  for (int i = 0; i < length(); ++i) data[i] = Upper(data[i]);
  return result;
}

CZvString CZvString::trim() const {
  const int len = length();
  if (len == 0) return *this;
  const char16_t* units = Ptr();
  // With neither end unit whitespace there is nothing to strip, and the result shares this body.
  if (!IsSpace(units[0]) && !IsSpace(units[len - 1])) return *this;
  CZvString result(*CZvStringBody::CloneOrThrow(*mBody));
  CZvStringBody& body = *result.mBody;
  int first = 0;
  while (first < len && IsSpace(units[first])) ++first;
  if (first == len) {
    body.mLength = 0;
    return result;
  }
  int last = len - 1;
  while (IsSpace(units[last])) --last;
  body.mLength = last - first + 1;
  // Example "  ab ": first 2, last 3, length 2, and two units move down from index 2; the clone
  // keeps its full capacity.
  if (first > 0) std::memmove(body.mData, body.mData + first, body.mLength * sizeof(char16_t));
  return result;
}

int CZvString::hashCode() const {
  uint32_t h = 0;
  const char16_t* units = Ptr();
  // Unsigned arithmetic wraps mod 2^32: "ab" gives 97 * 31 + 98 = 3105, and the empty string gives
  // 0.
  for (int i = 0; i < length(); ++i) h = h * 31u + units[i];
  return static_cast<int>(h);
}

void CZvString::getChars(int srcBegin, int srcEnd, char16_t* dst, int dstBegin) const {
  if (srcBegin < 0) throw StringIndexOutOfBoundsException(srcBegin);
  if (srcBegin > srcEnd) throw StringIndexOutOfBoundsException(srcEnd - srcBegin);
  if (srcEnd > length()) throw StringIndexOutOfBoundsException(srcEnd);
  if (dstBegin < 0) throw ArrayIndexOutOfBoundsException(dstBegin);
  if (srcEnd > srcBegin) {
    std::memcpy(dst + dstBegin, Ptr() + srcBegin, (srcEnd - srcBegin) * sizeof(char16_t));
  }
}

CZvString CZvString::toString() const { return *this; }

const char16_t* CZvString::c_str() const {
  // Every body array has one unit past its capacity, so the terminator always fits; it lies past
  // the text, so other strings sharing the body see the same units.
  mBody->mData[mBody->mLength] = 0;
  return mBody->mData;
}

const char16_t* CZvString::Ptr() const { return mBody->mData; }

CZvString& CZvString::operator=(const CZvString& other) {
  Copy(other);
  return *this;
}

void CZvString::Copy(const CZvString& other) { mBody = other.mBody; }

CZvString operator+(const CZvString& a, const CZvString& b) { return CZvString(a, b); }

ZvStringAdapter::ZvStringAdapter(const CZvString& value) : mRefCount(0), mValue(value) {}

SPtr<ZvStringAdapter> ZvStringAdapter::Create(const CZvString& value) {
  SPtr<ZvStringAdapter> adapter(new (std::nothrow) ZvStringAdapter(value));
  if (adapter.IsNull()) OutOfMemoryError::ThrowInstance();
  return adapter;
}

int ZvStringAdapter::AddRef() const { return ++mRefCount; }

int ZvStringAdapter::Release() const {
  int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

const CZvString& ZvStringAdapter::GetValue() const { return mValue; }

int ZvStringAdapter::hashCode() const { return mValue.hashCode(); }

bool ZvStringAdapter::equals(const ZvStringAdapter& other) const {
  return mValue.equals(other.mValue);
}

}  // namespace zvlang
