// The one implementation of the records' operations. A record's table (ZAVO_SIGNAL_RECORD)
// becomes an array of field references; the forms walk that array, whatever the record.
#pragma once

#include <signalxml/callback_records.h>

#include <array>
#include <type_traits>

namespace zavo::enginecallbacks {
namespace signal_forms {

// What the forms need of one value type.
struct SValueType {
  // The value's text in the XML and serial forms.
  CZavoString (*mText)(const void* value);
  // Sets the value from such a text.
  void (*mRead)(void* value, const CZavoString& text);
  // The value's text in the readable dump.
  CZavoString (*mDump)(const void* value);
  bool (*mEqual)(const void* a, const void* b);
};

struct SFieldRef {
  SSignalField mNames;
  const SValueType* mType;
  // Written only by the operations that change the record (ResetAll, FromXml, DeSerialize).
  void* mValue;
  bool* mExist;
};

struct SRecordRef {
  const char16_t* mClass;
  const char16_t* mRoot;
  const SFieldRef* mFields;
  int mCount;

  const SFieldRef* begin() const { return mFields; }
  const SFieldRef* end() const { return mFields + mCount; }
};

// The forms, each described where it is written (dump_form.cc, xml_form.cc, serial_form.cc).
CZavoString Dump(const SRecordRef& record);
void WriteXml(const SRecordRef& record, CZavoString& xml);
bool ReadXml(const SRecordRef& record, const CZavoString& xml);
bool WriteSerial(const SRecordRef& record, CZavoString& serial);
bool ReadSerial(const SRecordRef& record, const CZavoString& serial);
// Presence flags all equal, then values all equal, absent ones included.
bool Equal(const SRecordRef& a, const SRecordRef& b);
void ClearFlags(const SRecordRef& record);

// The enumerator's name, or empty text for a value outside the enumeration.
CZavoString EnumeratorName(EVERSION_UPDATE value);
CZavoString EnumeratorName(EAUTO_LOGIN_CREDENTIALS value);
CZavoString EnumeratorName(EPREMIUM_SPOT value);
CZavoString EnumeratorName(ECONNECTION_MODE value);

// Strings unchanged, bools by FromBool/ToBool, the status (the only plain number) by
// FromLong/ToLong, enumerations by FromInt/ToInt. ToInt and ToLong read alike here, so the
// status reads the same from XML and from the serial form.
template <class T>
const SValueType& ValueTypeOf() {
  static constexpr auto at = [](const void* p) -> const T& { return *static_cast<const T*>(p); };
  static constexpr SValueType type = [] {
    SValueType t{};
    if constexpr (std::is_same_v<T, CZavoString>) {
      t.mText = [](const void* p) { return at(p); };
      t.mRead = [](void* p, const CZavoString& s) { *static_cast<T*>(p) = s; };
      t.mDump = t.mText;
      t.mEqual = [](const void* a, const void* b) { return !(at(a) != at(b)); };
    } else if constexpr (std::is_same_v<T, bool>) {
      t.mText = [](const void* p) { return CZavoString::FromBool(at(p)); };
      t.mRead = [](void* p, const CZavoString& s) { *static_cast<T*>(p) = CZavoString::ToBool(s); };
      t.mDump = t.mText;
    } else if constexpr (std::is_same_v<T, int32_t>) {
      t.mText = [](const void* p) { return CZavoString::FromLong(at(p)); };
      t.mRead = [](void* p, const CZavoString& s) { *static_cast<T*>(p) = CZavoString::ToLong(s); };
      t.mDump = t.mText;
    } else {
      static_assert(std::is_enum_v<T> && std::is_same_v<std::underlying_type_t<T>, int32_t>,
                    "a record field is a string, a bool, a 32-bit number or a 32-bit enumeration");
      t.mText = [](const void* p) { return CZavoString::FromInt(static_cast<int32_t>(at(p))); };
      t.mRead = [](void* p, const CZavoString& s) {
        *static_cast<T*>(p) = static_cast<T>(CZavoString::ToInt(s));
      };
      t.mDump = [](const void* p) { return EnumeratorName(at(p)); };
    }
    if constexpr (!std::is_same_v<T, CZavoString>) {
      t.mEqual = [](const void* a, const void* b) { return at(a) == at(b); };
    }
    return t;
  }();
  return type;
}

}  // namespace signal_forms

struct CSignalRecordAccess {
  template <class R>
  struct TRef {
    std::array<signal_forms::SFieldRef, R::kSignalFieldCount> mFields;
    signal_forms::SRecordRef View() const {
      return {R::kSignalClass, R::kSignalRoot, mFields.data(), R::kSignalFieldCount};
    }
  };

  // The record's fields in order. The const_casts are undone by the operations that change
  // the record, which are called on records that are not const.
  template <class R>
  static TRef<R> Ref(const R& record) {
    TRef<R> ref{};
    int i = 0;
    R::VisitSignalFields(
        [&](const SSignalField& names, auto slot) {
          using T = std::remove_cvref_t<decltype(slot.mValue)>;
          ref.mFields[i++] = {names, &signal_forms::ValueTypeOf<T>(), const_cast<T*>(&slot.mValue),
                              const_cast<bool*>(&slot.mExist)};
        },
        record);
    return ref;
  }
};

// Defines the operations of a record declared with ZAVO_SIGNAL_RECORD.
#define ZAVO_SIGNAL_DEFINE(Class)                                                              \
  bool Class::operator==(const Class& other) const {                                           \
    return signal_forms::Equal(CSignalRecordAccess::Ref(*this).View(),                         \
                               CSignalRecordAccess::Ref(other).View());                        \
  }                                                                                            \
  void Class::ResetAll() { signal_forms::ClearFlags(CSignalRecordAccess::Ref(*this).View()); } \
  CZavoString Class::ToString() const {                                                        \
    return signal_forms::Dump(CSignalRecordAccess::Ref(*this).View());                         \
  }                                                                                            \
  void Class::ToXml(CZavoString& xml) const {                                                  \
    signal_forms::WriteXml(CSignalRecordAccess::Ref(*this).View(), xml);                       \
  }                                                                                            \
  bool Class::FromXml(const CZavoString& xml) {                                                \
    return signal_forms::ReadXml(CSignalRecordAccess::Ref(*this).View(), xml);                 \
  }                                                                                            \
  bool Class::Serialize(CZavoString& serial) const {                                           \
    return signal_forms::WriteSerial(CSignalRecordAccess::Ref(*this).View(), serial);          \
  }                                                                                            \
  bool Class::DeSerialize(const CZavoString& serial) {                                         \
    return signal_forms::ReadSerial(CSignalRecordAccess::Ref(*this).View(), serial);           \
  }

}  // namespace zavo::enginecallbacks
