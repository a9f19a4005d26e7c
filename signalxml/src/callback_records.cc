/*
 * Supplies the enumerator names that the readable dump prints, the equality and flag-clearing
 * steps that every record shares, and the ZAVO_SIGNAL_DEFINE expansions for the seven records.
 * Each expansion builds a field-reference view of the record and passes it to these steps or to
 * the dump, XML and serial forms.
 */
#include <signalxml/callback_records.h>

#include <iterator>

#include "record_forms.h"

namespace zavo::enginecallbacks {
namespace signal_forms {
namespace {

template <size_t N>
CZavoString NameAt(const char16_t* const (&names)[N], int32_t value) {
  // A value that is negative or at least the table size gives empty text. For example, 7 against
  // the four version names yields "", so the dump shows "m_version_update=[]".
  if (value < 0 || static_cast<size_t>(value) >= N) return CZavoString();
  return CZavoString(names[value]);
}

}  // namespace

// Names by value: each enumeration counts up from 0.
CZavoString EnumeratorName(EVERSION_UPDATE value) {
  static constexpr const char16_t* kNames[] = {
      u"VERSION_UPDATE_NO_UPDATE", u"VERSION_UPDATE_OPTIONAL", u"VERSION_UPDATE_CRITICAL",
      u"VERSION_UPDATE_SILENT"};
  return NameAt(kNames, value);
}

CZavoString EnumeratorName(EAUTO_LOGIN_CREDENTIALS value) {
  static constexpr const char16_t* kNames[] = {u"AUTO_LOGIN_CREDENTIALS_NO_CREDENTIALS",
                                               u"AUTO_LOGIN_CREDENTIALS_BAD_CREDENTIALS",
                                               u"AUTO_LOGIN_CREDENTIALS_ERROR"};
  return NameAt(kNames, value);
}

CZavoString EnumeratorName(EPREMIUM_SPOT value) {
  static constexpr const char16_t* kNames[] = {u"PREMIUM_SPOT_AVAILABLE",
                                               u"PREMIUM_SPOT_CONFIRMATION"};
  return NameAt(kNames, value);
}

CZavoString EnumeratorName(ECONNECTION_MODE value) {
  static constexpr const char16_t* kNames[] = {
      u"CONNECTION_MODE_AUTO_ALL", u"CONNECTION_MODE_AUTO_PUBLIC", u"CONNECTION_MODE_AUTO_OFF",
      u"CONNECTION_MODE_AUTO_PROFILE"};
  return NameAt(kNames, value);
}

// Both views come from the same record type, so a's count is also b's. All presence flags are
// compared before any value. Values of absent fields are still compared, so two absent fields
// holding different old values make the records unequal.
bool Equal(const SRecordRef& a, const SRecordRef& b) {
  for (int i = 0; i < a.mCount; ++i) {
    if (*a.mFields[i].mExist != *b.mFields[i].mExist) return false;
  }
  for (int i = 0; i < a.mCount; ++i) {
    if (!a.mFields[i].mType->mEqual(a.mFields[i].mValue, b.mFields[i].mValue)) return false;
  }
  return true;
}

void ClearFlags(const SRecordRef& record) {
  // Only the flags change: the values stay in place and still count in Equal.
  for (const SFieldRef& field : record) *field.mExist = false;
}

}  // namespace signal_forms

// Each expansion gives the record its operator==, ResetAll, ToString, ToXml, FromXml, Serialize
// and DeSerialize.
ZAVO_SIGNAL_DEFINE(CStatus)
ZAVO_SIGNAL_DEFINE(CVersionUpdate)
ZAVO_SIGNAL_DEFINE(COpenBrowser)
ZAVO_SIGNAL_DEFINE(CAutoLoginCred)
ZAVO_SIGNAL_DEFINE(CDisclaimer)
ZAVO_SIGNAL_DEFINE(CPremiumSpot)
ZAVO_SIGNAL_DEFINE(CConnectionMode)

}  // namespace zavo::enginecallbacks
