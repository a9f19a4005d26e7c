/*
 * Tests the seven callback records through their public members. The tests cover the exact
 * readable dump, enumerator names at and just past each end, and each field's accessors, copies
 * and equality. They also cover ResetAll and round trips through the serial and XML forms, with
 * every other field absent. Last comes the compare-state, which no operation reads. The field
 * checks are driven by a table of member-function pointers built by one macro.
 */
#include <gtest/gtest.h>
#include <signalxml/signalxml.h>

#include <functional>
#include <string>

#include "record_test_support.h"

namespace {

using namespace zavo::enginecallbacks;

// The readable dump of each record, empty and filled.
TEST(CallbackRecordsTest, ToStringListsEveryFieldInOrder) {
  // One present field among absent ones, so the dump mixes a value line with "Empty" lines.
  COpenBrowser onlyBssid;
  onlyBssid.SetBssid(u"00-11-22-33-44-C5");
  struct Case {
    CZavoString dump;
    std::u16string expected;
  } cases[] = {
      {CStatus().ToString(), u"[CStatus:\nm_status=[Empty]\n]\n"},
      {CStatus(-42).ToString(), u"[CStatus:\nm_status=[-42]\n]\n"},
      {CVersionUpdate(VERSION_UPDATE_CRITICAL).ToString(),
       u"[CVersionUpdate:\nm_version_update=[VERSION_UPDATE_CRITICAL]\n]\n"},
      // A value outside the enumeration has no name.
      {CVersionUpdate(static_cast<EVERSION_UPDATE>(7)).ToString(),
       u"[CVersionUpdate:\nm_version_update=[]\n]\n"},
      {COpenBrowser().ToString(),
       u"[COpenBrowser:\nm_url=[Empty]\nm_bssid=[Empty]\nm_captive=[Empty]\nm_force=[Empty]\n]\n"},
      // Values are shown as they are, markup included.
      {COpenBrowser(u"http://p/?a=1&b=<2>", u"00-11", true, false).ToString(),
       u"[COpenBrowser:\nm_url=[http://p/?a=1&b=<2>]\nm_bssid=[00-11]\nm_captive=[1]\n"
       u"m_force=[0]\n]\n"},
      {onlyBssid.ToString(),
       u"[COpenBrowser:\nm_url=[Empty]\nm_bssid=[00-11-22-33-44-C5]\nm_captive=[Empty]\n"
       u"m_force=[Empty]\n]\n"},
      {CAutoLoginCred(AUTO_LOGIN_CREDENTIALS_BAD_CREDENTIALS, u"").ToString(),
       u"[CAutoLoginCred:\nm_cred=[AUTO_LOGIN_CREDENTIALS_BAD_CREDENTIALS]\nm_bssid=[]\n]\n"},
      {CDisclaimer(u"Caf\u00E9 net", u"b").ToString(),
       u"[CDisclaimer:\nm_ssid=[Caf\u00E9 net]\nm_bssid=[b]\n]\n"},
      {CPremiumSpot(PREMIUM_SPOT_CONFIRMATION, u"hot").ToString(),
       u"[CPremiumSpot:\nm_premium_spot=[PREMIUM_SPOT_CONFIRMATION]\nm_ssid=[hot]\n]\n"},
      {CConnectionMode(static_cast<ECONNECTION_MODE>(-1)).ToString(),
       u"[CConnectionMode:\nm_connection_mode=[]\n]\n"},
  };
  for (const Case& c : cases) {
    // The expected text is shown in UTF-8 so that a failure names its case.
    SCOPED_TRACE(CZavoString(c.expected).ToUtf8());
    EXPECT_EQ(c.dump, CZavoString(c.expected));
  }
}

// Every enumerator prints its own name; the values next to the ends print none.
TEST(CallbackRecordsTest, EnumeratorNames) {
  // The raw number is cast straight to the enumeration, so values outside it, such as -1 or
  // INT32_MIN, reach the dump and print an empty name.
  auto version = [](int32_t v) { return CVersionUpdate(EVERSION_UPDATE(v)).ToString(); };
  auto cred = [](int32_t v) { return CAutoLoginCred(EAUTO_LOGIN_CREDENTIALS(v), u"").ToString(); };
  auto spot = [](int32_t v) { return CPremiumSpot(EPREMIUM_SPOT(v), u"").ToString(); };
  auto mode = [](int32_t v) { return CConnectionMode(ECONNECTION_MODE(v)).ToString(); };
  struct Case {
    std::function<CZavoString(int32_t)> dump;
    int32_t value;
    std::u16string name;
  } cases[] = {
      {version, -1, u""},
      {version, VERSION_UPDATE_NO_UPDATE, u"VERSION_UPDATE_NO_UPDATE"},
      {version, VERSION_UPDATE_OPTIONAL, u"VERSION_UPDATE_OPTIONAL"},
      {version, VERSION_UPDATE_CRITICAL, u"VERSION_UPDATE_CRITICAL"},
      {version, VERSION_UPDATE_SILENT, u"VERSION_UPDATE_SILENT"},
      {version, 4, u""},
      {cred, AUTO_LOGIN_CREDENTIALS_NO_CREDENTIALS, u"AUTO_LOGIN_CREDENTIALS_NO_CREDENTIALS"},
      {cred, AUTO_LOGIN_CREDENTIALS_BAD_CREDENTIALS, u"AUTO_LOGIN_CREDENTIALS_BAD_CREDENTIALS"},
      {cred, AUTO_LOGIN_CREDENTIALS_ERROR, u"AUTO_LOGIN_CREDENTIALS_ERROR"},
      {cred, 3, u""},
      {spot, PREMIUM_SPOT_AVAILABLE, u"PREMIUM_SPOT_AVAILABLE"},
      {spot, PREMIUM_SPOT_CONFIRMATION, u"PREMIUM_SPOT_CONFIRMATION"},
      {spot, 2, u""},
      {mode, CONNECTION_MODE_AUTO_ALL, u"CONNECTION_MODE_AUTO_ALL"},
      {mode, CONNECTION_MODE_AUTO_PUBLIC, u"CONNECTION_MODE_AUTO_PUBLIC"},
      {mode, CONNECTION_MODE_AUTO_OFF, u"CONNECTION_MODE_AUTO_OFF"},
      {mode, CONNECTION_MODE_AUTO_PROFILE, u"CONNECTION_MODE_AUTO_PROFILE"},
      {mode, 4, u""},
      {mode, INT32_MIN, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CZavoString(c.name).ToUtf8() + " " + std::to_string(c.value));
    const CZavoString dump = c.dump(c.value);
    // The check looks for the field's value line "=[" name "]" LF anywhere in the dump.
    EXPECT_NE(dump.Find(CZavoString(u"=[" + c.name + u"]\n")), CZavoString::NoIndex)
        << dump.ToUtf8();
  }
}

// Pointers to one field's members: reset, presence, out-parameter getter, reference getter and
// setter. The setter takes the parameter type that TSignalParam gives for T.
template <class R, class T>
struct TFieldAccess {
  void (R::*reset)();
  bool (R::*isExist)() const;
  bool (R::*getOut)(T&) const;
  const T& (R::*get)() const;
  void (R::*set)(typename TSignalParam<T>::Type);
};

// One field of one record, given two different values: its accessors, its part in equality,
// copies, ResetAll, and both round trips with the record's other fields absent.
template <class R, class T>
void CheckField(const TFieldAccess<R, T>& f, const T& a, const T& b) {
  R record;
  EXPECT_FALSE((record.*f.isExist)());
  // out is preset to b, so a false result is also shown to leave out untouched.
  T out = b;
  EXPECT_FALSE((record.*f.getOut)(out));
  EXPECT_EQ(out, b);

  (record.*f.set)(a);
  EXPECT_TRUE((record.*f.isExist)());
  EXPECT_TRUE((record.*f.getOut)(out));
  EXPECT_EQ(out, a);
  EXPECT_EQ((record.*f.get)(), a);

  // A copy, and an assignment over a record holding other values, carry value and flag.
  const R copy(record);
  EXPECT_TRUE(copy == record);
  R assigned;
  (assigned.*f.set)(b);
  assigned = record;
  EXPECT_TRUE(assigned == record);
  EXPECT_EQ((assigned.*f.get)(), a);

  // The serial and XML forms of the field alone read back to the same record.
  CZavoString serial;
  // Serialize fails only for a value text above 99 999 units, and every test value is short.
  ASSERT_TRUE(record.Serialize(serial));
  R fromSerial;
  EXPECT_TRUE(fromSerial.DeSerialize(serial)) << serial.ToUtf8();
  // Fields absent from the form keep their default values in both records, so equality still holds
  // across them.
  EXPECT_TRUE(fromSerial == record) << fromSerial.ToString().ToUtf8();
  CZavoString xml;
  record.ToXml(xml);
  R fromXml;
  EXPECT_TRUE(fromXml.FromXml(xml)) << xml.ToUtf8();
  EXPECT_TRUE(fromXml == record) << fromXml.ToString().ToUtf8();

  // Reset clears the flag only: the old value stays and still counts in equality.
  (record.*f.reset)();
  EXPECT_FALSE((record.*f.isExist)());
  out = b;
  EXPECT_FALSE((record.*f.getOut)(out));
  EXPECT_EQ(out, b);
  EXPECT_EQ((record.*f.get)(), a);
  // record now has the field absent while copy has it present with the same value a. Equal checks
  // flags first, so the two differ.
  EXPECT_TRUE(record != copy);  // present against absent, same value

  R other;
  (other.*f.set)(b);
  (other.*f.reset)();
  // Both fields are absent, but the old values a and b differ, and Equal compares values even when
  // absent.
  EXPECT_TRUE(record != other);  // both absent, old values differ
  EXPECT_FALSE(record == other);
  (other.*f.set)(a);
  (other.*f.reset)();
  // Both fields are absent and hold the same old value a, so the records are equal.
  EXPECT_TRUE(record == other);

  // ResetAll on a copy with the field present must end like the single reset above: flag cleared,
  // value a kept.
  R all(copy);
  all.ResetAll();
  EXPECT_FALSE((all.*f.isExist)());
  EXPECT_EQ((all.*f.get)(), a);
  EXPECT_TRUE(all == record);
}

// The static_casts choose between the two Get overloads. The case name is stringified as, for
// example, "COpenBrowser::Url".
#define FIELD_CASE(R, T, Stem, a, b)                                            \
  FieldCase {                                                                   \
#R "::" #Stem, [=] {                                                          \
      CheckField<R, T>({&R::Reset##Stem, &R::IsExist##Stem,                        \
                        static_cast<bool (R::*)(T&) const>(&R::Get##Stem),         \
                        static_cast<const T& (R::*)() const>(&R::Get##Stem),       \
                        &R::Set##Stem},                                            \
                       a, b);                                                      \
    } \
  }

// The values are chosen to test the forms. markup carries & < and > for XML escaping. "\r\n" tests
// the CR reference. U+1F600 is two UTF-16 units, so its serial length is "00002". 7 and -3 lie
// outside their enumerations but round-trip as numbers. INT32_MAX tests the status at its limit.
TEST(CallbackRecordsTest, EveryFieldOfEveryRecord) {
  struct FieldCase {
    const char* name;
    std::function<void()> check;
  };
  const CZavoString markup(u"net & <x>");
  const CZavoString empty;
  // clang-format off
  const FieldCase cases[] = {
      FIELD_CASE(CStatus, int32_t, Status, -5, INT32_MAX),
      FIELD_CASE(CVersionUpdate, EVERSION_UPDATE, VersionUpdate,
                 VERSION_UPDATE_SILENT, EVERSION_UPDATE(7)),
      FIELD_CASE(COpenBrowser, CZavoString, Url, markup, empty),
      FIELD_CASE(COpenBrowser, CZavoString, Bssid, empty, markup),
      FIELD_CASE(COpenBrowser, bool, Captive, true, false),
      FIELD_CASE(COpenBrowser, bool, Force, false, true),
      FIELD_CASE(CAutoLoginCred, EAUTO_LOGIN_CREDENTIALS, Cred,
                 AUTO_LOGIN_CREDENTIALS_ERROR, EAUTO_LOGIN_CREDENTIALS(-3)),
      FIELD_CASE(CAutoLoginCred, CZavoString, Bssid, markup, empty),
      FIELD_CASE(CDisclaimer, CZavoString, Ssid, markup, CZavoString(u"  ")),
      FIELD_CASE(CDisclaimer, CZavoString, Bssid, CZavoString(u"\r\n"), markup),
      FIELD_CASE(CPremiumSpot, EPREMIUM_SPOT, PremiumSpot,
                 PREMIUM_SPOT_CONFIRMATION, PREMIUM_SPOT_AVAILABLE),
      FIELD_CASE(CPremiumSpot, CZavoString, Ssid, CZavoString(u"\U0001F600"), markup),
      FIELD_CASE(CConnectionMode, ECONNECTION_MODE, ConnectionMode,
                 CONNECTION_MODE_AUTO_PROFILE, CONNECTION_MODE_AUTO_ALL),
  };
  // clang-format on
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

TEST(CallbackRecordsTest, ValueConstructorSetsEveryField) {
  // The value constructor marks all four fields present, which the setters below match one by one.
  const COpenBrowser open(u"u", u"b", true, false);
  EXPECT_TRUE(open.IsExistUrl() && open.IsExistBssid() && open.IsExistCaptive() &&
              open.IsExistForce());
  EXPECT_EQ(open.GetUrl(), CZavoString(u"u"));
  EXPECT_EQ(open.GetBssid(), CZavoString(u"b"));
  EXPECT_TRUE(open.GetCaptive());
  EXPECT_FALSE(open.GetForce());

  COpenBrowser built;
  built.SetUrl(u"u");
  built.SetBssid(u"b");
  built.SetCaptive(true);
  built.SetForce(false);
  EXPECT_TRUE(built == open);
  built.ResetAll();
  // The dump prints "Empty" for an absent field whatever its value, so after ResetAll it equals a
  // fresh record's dump.
  EXPECT_EQ(built.ToString(), COpenBrowser().ToString());
}

// The compare-state is kept for the record's user: nothing here reads it.
TEST(CallbackRecordsTest, CompareStateChangesNothing) {
  COpenBrowser a(u"u", u"b", true, false);
  const COpenBrowser b(a);
  // Only a's compare-state changes. Equality, the dump and both forms must come out as for b.
  a.SetCompareState(false);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.ToString(), b.ToString());
  CZavoString xmlA, xmlB, serialA, serialB;
  a.ToXml(xmlA);
  b.ToXml(xmlB);
  EXPECT_EQ(xmlA, xmlB);
  ASSERT_TRUE(a.Serialize(serialA));
  ASSERT_TRUE(b.Serialize(serialB));
  EXPECT_EQ(serialA, serialB);
}

// A copy starts with compare-state true; an assignment keeps the target's.
TEST(CallbackRecordsTest, CompareStateCopyAndAssignment) {
  CSignalCompareState off;
  off.mValue = false;
  // Copy construction resets the compare-state to true instead of copying false.
  const CSignalCompareState copy(off);
  EXPECT_TRUE(copy.mValue);
  CSignalCompareState target;
  target.mValue = false;
  CSignalCompareState on;
  // Assignment leaves the target's false in place, even from a source holding true.
  target = on;
  EXPECT_FALSE(target.mValue);
}

}  // namespace
