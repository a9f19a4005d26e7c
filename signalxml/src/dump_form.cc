// The readable dump of a record, one line per field in field order:
//
//   dump  := "[" class ":" LF line* "]" LF
//   line  := member "=[" (text | "Empty") "]" LF     -- "Empty" when the field is absent
//
// text is the value unchanged for strings, FromBool for bools, FromLong for the status, and the
// enumerator's name for an enumeration (nothing for a value outside it). Nothing is escaped:
// the dump is for logs.
#include "record_forms.h"

namespace zavo::enginecallbacks::signal_forms {

CZavoString Dump(const SRecordRef& record) {
  CZavoString out(u"[");
  out += record.mClass;
  out += u":\n";
  for (const SFieldRef& field : record) {
    out += field.mNames.mMember;
    out += u"=[";
    if (*field.mExist) {
      out += field.mType->mDump(field.mValue);
    } else {
      out += u"Empty";
    }
    out += u"]\n";
  }
  out += u"]\n";
  return out;
}

}  // namespace zavo::enginecallbacks::signal_forms
