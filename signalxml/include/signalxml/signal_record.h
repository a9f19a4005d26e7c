// ZAVO_SIGNAL_RECORD: a callback record written once, as its table of fields.
//
//   class SIGNALXML_EXPORT CDisclaimer {
//     ZAVO_SIGNAL_RECORD(CDisclaimer, "Disclaimer",
//                        (CZavoString, Ssid, m_ssid, "ssid"),
//                        (CZavoString, Bssid, m_bssid, "bssid"))
//   };
//
// The arguments are the class, the XML root element, then one (value type, accessor stem,
// member, XML element) group per field, in the order of every text form. From them follow:
//   - the default constructor (no field present, compare-state true, values 0, false or empty)
//     and the value constructor taking every field in order (strings by const reference),
//     which sets every field present;
//   - copy and assignment: values and presence flags are copied; a copy starts with
//     compare-state true and an assignment keeps the target's;
//   - operator== and !=: presence flags and values all equal, the value of an absent field
//     included; the compare-state is not compared;
//   - per field, Reset<Stem>, IsExist<Stem>, Get<Stem>(out) (copies only a present value and
//     returns the flag), Get<Stem>() (the stored value whatever the flag), Set<Stem>;
//   - ResetAll, SetCompareState, ToString, ToXml, FromXml, Serialize and DeSerialize, whose
//     one implementation (signalxml/src) reads the table. Their forms are in
//     docs/file-formats.md.
// The library defines the operations of each record once with ZAVO_SIGNAL_DEFINE.
#pragma once

#include <oslayer/zavo_string.h>
#include <signalxml/signalxml_export.h>

#include <cstdint>
#include <type_traits>

namespace zavo::enginecallbacks {

// The names of one field: the member the readable dump prints, its XML element, and the XPath
// that reads the element back.
struct SSignalField {
  const char16_t* mMember;
  const char16_t* mElement;
  const char16_t* mXPath;
};

// One field of one record as the forms see it: its value and its presence flag (both const for
// a const record).
template <class T>
struct TSignalSlot {
  T& mValue;
  std::conditional_t<std::is_const_v<T>, const bool, bool>& mExist;
};

template <class T, class Flag>
TSignalSlot<T> MakeSignalSlot(T& value, Flag& exist) {
  return {value, exist};
}

// How a setter and the value constructor take a value: strings by reference.
template <class T>
struct TSignalParam {
  using Type = T;
};
template <>
struct TSignalParam<CZavoString> {
  using Type = const CZavoString&;
};

// The compare-state flag, stored for the record's user and read by nothing here. A copy
// starts at true; an assignment keeps the target's flag.
class CSignalCompareState {
 public:
  CSignalCompareState() = default;
  CSignalCompareState(const CSignalCompareState&) {}
  CSignalCompareState& operator=(const CSignalCompareState&) { return *this; }

  bool mValue = true;
};

// Opens the records' tables to the library's forms.
struct CSignalRecordAccess;

}  // namespace zavo::enginecallbacks

// Calls macro(extra, a, b, ...) for each group (a, b, ...), with C++20 __VA_OPT__; the _COMMA
// form puts a comma between the results.
#define ZAVO_SIGNAL_PARENS ()
#define ZAVO_SIGNAL_UNPAREN(...) __VA_ARGS__
#define ZAVO_SIGNAL_CALL(macro, args) macro args
#define ZAVO_SIGNAL_EXPAND(...) \
  ZAVO_SIGNAL_EXPAND2(ZAVO_SIGNAL_EXPAND2(ZAVO_SIGNAL_EXPAND2(ZAVO_SIGNAL_EXPAND2(__VA_ARGS__))))
#define ZAVO_SIGNAL_EXPAND2(...) \
  ZAVO_SIGNAL_EXPAND1(ZAVO_SIGNAL_EXPAND1(ZAVO_SIGNAL_EXPAND1(ZAVO_SIGNAL_EXPAND1(__VA_ARGS__))))
#define ZAVO_SIGNAL_EXPAND1(...) __VA_ARGS__
#define ZAVO_SIGNAL_FOR_EACH(macro, extra, ...) \
  __VA_OPT__(ZAVO_SIGNAL_EXPAND(ZAVO_SIGNAL_FOR_EACH_STEP(macro, extra, __VA_ARGS__)))
#define ZAVO_SIGNAL_FOR_EACH_STEP(macro, extra, first, ...)   \
  ZAVO_SIGNAL_CALL(macro, (extra, ZAVO_SIGNAL_UNPAREN first)) \
  __VA_OPT__(ZAVO_SIGNAL_FOR_EACH_AGAIN ZAVO_SIGNAL_PARENS(macro, extra, __VA_ARGS__))
#define ZAVO_SIGNAL_FOR_EACH_AGAIN() ZAVO_SIGNAL_FOR_EACH_STEP
#define ZAVO_SIGNAL_FOR_EACH_COMMA(macro, extra, ...) \
  __VA_OPT__(ZAVO_SIGNAL_EXPAND(ZAVO_SIGNAL_FOR_EACH_COMMA_STEP(macro, extra, __VA_ARGS__)))
#define ZAVO_SIGNAL_FOR_EACH_COMMA_STEP(macro, extra, first, ...) \
  ZAVO_SIGNAL_CALL(macro, (extra, ZAVO_SIGNAL_UNPAREN first))     \
  __VA_OPT__(, ZAVO_SIGNAL_FOR_EACH_COMMA_AGAIN ZAVO_SIGNAL_PARENS(macro, extra, __VA_ARGS__))
#define ZAVO_SIGNAL_FOR_EACH_COMMA_AGAIN() ZAVO_SIGNAL_FOR_EACH_COMMA_STEP

// Pieces of ZAVO_SIGNAL_RECORD, each given the root element and one field's group.
#define ZAVO_SIGNAL_PARAM(root, type, stem, member, element) \
  typename ::zavo::enginecallbacks::TSignalParam<type>::Type stem##Value
#define ZAVO_SIGNAL_SET_PARAM(root, type, stem, member, element) Set##stem(stem##Value);
#define ZAVO_SIGNAL_ACCESSORS(root, type, stem, member, element)                     \
  void Reset##stem() { member##_exist = false; }                                     \
  bool IsExist##stem() const { return member##_exist; }                              \
  bool Get##stem(type& value) const {                                                \
    if (member##_exist) value = member;                                              \
    return member##_exist;                                                           \
  }                                                                                  \
  const type& Get##stem() const { return member; }                                   \
  void Set##stem(typename ::zavo::enginecallbacks::TSignalParam<type>::Type value) { \
    member = value;                                                                  \
    member##_exist = true;                                                           \
  }
#define ZAVO_SIGNAL_MEMBER(root, type, stem, member, element) \
  type member{};                                              \
  bool member##_exist = false;
#define ZAVO_SIGNAL_COUNT(root, type, stem, member, element) +1
#define ZAVO_SIGNAL_VISIT(root, type, stem, member, element)                                     \
  visit(::zavo::enginecallbacks::SSignalField{u"" #member, u"" element, u"//" root "/" element}, \
        ::zavo::enginecallbacks::MakeSignalSlot(self.member, self.member##_exist)...);

#define ZAVO_SIGNAL_RECORD(Class, root, ...)                                                      \
 public:                                                                                          \
  Class() = default;                                                                              \
  explicit Class(ZAVO_SIGNAL_FOR_EACH_COMMA(ZAVO_SIGNAL_PARAM, root, __VA_ARGS__)){               \
      ZAVO_SIGNAL_FOR_EACH(ZAVO_SIGNAL_SET_PARAM, root, __VA_ARGS__)} Class(const Class& other) = \
      default;                                                                                    \
  Class& operator=(const Class& other) = default;                                                 \
  ~Class() = default;                                                                             \
  bool operator==(const Class& other) const;                                                      \
  bool operator!=(const Class& other) const { return !(*this == other); }                         \
  ZAVO_SIGNAL_FOR_EACH(ZAVO_SIGNAL_ACCESSORS, root, __VA_ARGS__)                                  \
  void ResetAll();                                                                                \
  void SetCompareState(bool compareState) { m_compare_state.mValue = compareState; }              \
  CZavoString ToString() const;                                                                   \
  void ToXml(CZavoString& xml) const;                                                             \
  bool FromXml(const CZavoString& xml);                                                           \
  /* False, appending nothing, when a value is longer than the five-digit length prefix */        \
  /* can say (99 999 characters). */                                                              \
  [[nodiscard]] bool Serialize(CZavoString& serial) const;                                        \
  bool DeSerialize(const CZavoString& serial);                                                    \
                                                                                                  \
 private:                                                                                         \
  friend struct ::zavo::enginecallbacks::CSignalRecordAccess;                                     \
  static constexpr const char16_t* kSignalClass = u"" #Class;                                     \
  static constexpr const char16_t* kSignalRoot = u"" root;                                        \
  static constexpr int kSignalFieldCount =                                                        \
      0 ZAVO_SIGNAL_FOR_EACH(ZAVO_SIGNAL_COUNT, root, __VA_ARGS__);                               \
  /* Calls visit(field, the field's slot in each record...) for every field in order. */          \
  template <class ZavoSignalVisit, class... ZavoSignalSelf>                                       \
  static void VisitSignalFields(ZavoSignalVisit&& visit,                                          \
                                ZavoSignalSelf&... self){ZAVO_SIGNAL_FOR_EACH(                    \
      ZAVO_SIGNAL_VISIT, root,                                                                    \
      __VA_ARGS__)} ZAVO_SIGNAL_FOR_EACH(ZAVO_SIGNAL_MEMBER, root,                                \
                                         __VA_ARGS__)::zavo::enginecallbacks::CSignalCompareState \
      m_compare_state;
