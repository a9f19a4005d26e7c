// CZvString: the immutable UTF-16 string of every Zavo library.
//
// Copies share one reference-counted CZvStringBody; no operation changes a body another string
// may see, so transformations (case change, replace, trim, substring) make a new body. Lengths,
// indexes and counts are in 16-bit units; a character outside the BMP takes two.
//
//   CZvString name(u"disk");
//   CZvString full = name + u" full";   // a new body
//   CZvString copy = full;              // shares full's body
#pragma once

#include <corekit/char_sequence.h>
#include <corekit/corekit_export.h>
#include <corekit/sptr.h>
#include <corekit/unknown.h>

#include <cstdint>

namespace zvlang {

class CZvString;
class CZvStringBuilder;

// The characters of strings and builders, shared by reference count (corekit/src).
class CZvStringBody;

class COREKIT_EXPORT CZvString : public CharSequence {
 public:
  // Capacity 64, empty.
  CZvString();
  CZvString(const CZvString& other);
  // text is zero-terminated and not null.
  CZvString(const char16_t* text);  // NOLINT: implicit, so that u"..." reads as a string
  CZvString(const char16_t* text, int count);
  // No range checks: the caller guarantees text[offset .. offset + count).
  CZvString(const char16_t* text, int offset, int count);
  explicit CZvString(bool value);
  explicit CZvString(char16_t c);
  // Numbers are written in decimal; a char is a number here (65 gives "65").
  explicit CZvString(char value);
  explicit CZvString(short value);
  explicit CZvString(int value);
  explicit CZvString(long value);  // int64_t on this platform
  explicit CZvString(long long value);
  explicit CZvString(double value);
  // a followed by b.
  CZvString(const CZvString& a, const CZvString& b);
  // Narrow text has no encoding here; without this a char literal would become "true".
  CZvString(const char*) = delete;
  CZvString(std::nullptr_t) = delete;
  virtual ~CZvString();

  int length() const override;
  char16_t charAt(int index) const override;
  CharSequence* subSequence(int start, int end) const override;
  // Deletes this string: only for objects from subSequence.
  void Release() override;

  bool isEmpty() const;
  // Unit by unit as unsigned values; the lengths count only as -1, 0 or 1.
  int compareTo(const CZvString& other) const;
  int compareToIgnoreCase(const CZvString& other) const;
  bool equals(const CZvString& other) const;
  bool equalsIgnoreCase(const CZvString& other) const;
  bool startsWith(const CZvString& prefix) const;
  bool startsWith(const CZvString& prefix, int offset) const;
  bool endsWith(const CZvString& suffix) const;
  // A code point above U+FFFF is searched as its surrogate pair; an invalid one gives -1.
  int indexOf(int codePoint) const;
  int indexOf(int codePoint, int from) const;
  int indexOf(const CZvString& pattern) const;
  int indexOf(const CZvString& pattern, int from) const;
  int lastIndexOf(int codePoint) const;
  int lastIndexOf(int codePoint, int from) const;
  int lastIndexOf(const CZvString& pattern) const;
  int lastIndexOf(const CZvString& pattern, int from) const;
  CZvString substring(int start) const;
  CZvString substring(int start, int end) const;
  CZvString concat(const CZvString& other) const;
  CZvString replace(char16_t oldUnit, char16_t newUnit) const;
  CZvString toLowerCase() const;
  CZvString toUpperCase() const;
  CZvString trim() const;
  int hashCode() const;
  // Copies [srcBegin, srcEnd) to dst + dstBegin; the caller guarantees the room.
  void getChars(int srcBegin, int srcEnd, char16_t* dst, int dstBegin) const;
  CZvString toString() const;
  // Zero-terminated view, valid while this string lives and its body is not trimmed.
  const char16_t* c_str() const;
  // The units without a terminator; only the first length() are meaningful.
  const char16_t* Ptr() const;

  CZvString& operator=(const CZvString& other);

  friend bool operator==(const CZvString& a, const CZvString& b) { return a.equals(b); }

 private:
  friend class CZvStringBuilder;
  friend class CZvStringBody;
  // Shares body.
  explicit CZvString(const CZvStringBody& body);
  void Copy(const CZvString& other);

  SPtr<CZvStringBody> mBody;
};

COREKIT_EXPORT CZvString operator+(const CZvString& a, const CZvString& b);

// A string held by reference count, for counted containers.
class COREKIT_EXPORT ZvStringAdapter final : public ZvUnknownItf {
 public:
  explicit ZvStringAdapter(const CZvString& value);
  static SPtr<ZvStringAdapter> Create(const CZvString& value);

  int AddRef() const override;
  int Release() const override;
  const CZvString& GetValue() const;
  int hashCode() const;
  bool equals(const ZvStringAdapter& other) const;

 private:
  mutable int32_t mRefCount;
  CZvString mValue;
};

}  // namespace zvlang
