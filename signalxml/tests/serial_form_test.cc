#include <gtest/gtest.h>
#include <signalxml/signalxml.h>

#include <string>

#include "record_test_support.h"

namespace {

using namespace zavo::enginecallbacks;

template <class R>
CZavoString SerialOf(const R& record, const CZavoString& before = CZavoString()) {
  CZavoString serial = before;
  EXPECT_TRUE(record.Serialize(serial));
  return serial;
}

// Golden serial forms: the layout of docs/file-formats.md, byte for byte, and each reads back to
// the record it came from.
TEST(SerialFormTest, GoldenForms) {
  CDisclaimer net;
  net.SetSsid(u"net");
  CPremiumSpot spotOnly;
  spotOnly.SetSsid(u"a\U0001F600");  // lengths count UTF-16 units
  struct Case {
    const char* name;
    CZavoString serial;
    std::u16string expected;
    bool readsBack;
  } cases[] = {
      {"disclaimer ssid only", SerialOf(net), u"00003net-", true},
      // Shorter than a length prefix: DeSerialize refuses it (below).
      {"empty open browser", SerialOf(COpenBrowser()), u"----", false},
      {"open browser",
       SerialOf(COpenBrowser(u"http://p/?a=1&b=2", u"00-11-22-33-44-C5", true, false)),
       u"00017http://p/?a=1&b=20001700-11-22-33-44-C5000011000010", true},
      {"status", SerialOf(CStatus(-42)), u"00003-42", true},
      {"version update outside the enumeration", SerialOf(CVersionUpdate(EVERSION_UPDATE(7))),
       u"000017", true},
      {"auto login, empty bssid", SerialOf(CAutoLoginCred(AUTO_LOGIN_CREDENTIALS_ERROR, u"")),
       u"00001200000", true},
      {"premium spot ssid only", SerialOf(spotOnly), u"-00003a\U0001F600", true},
      {"connection mode", SerialOf(CConnectionMode(CONNECTION_MODE_AUTO_OFF)), u"000012", true},
      {"appended to the caller's text", SerialOf(CStatus(5), u"x|"), u"x|000015", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.serial, CZavoString(c.expected));
  }
  // Every record, filled, reads back from its own form.
  auto roundTrip = [](const auto& record) {
    using R = std::remove_cvref_t<decltype(record)>;
    R read;
    EXPECT_TRUE(read.DeSerialize(SerialOf(record))) << record.ToString().ToUtf8();
    EXPECT_TRUE(read == record) << read.ToString().ToUtf8();
  };
  roundTrip(net);
  roundTrip(spotOnly);
  roundTrip(CStatus(INT32_MIN));
  roundTrip(CVersionUpdate(VERSION_UPDATE_OPTIONAL));
  roundTrip(COpenBrowser(u"-", u"00005", false, true));
  roundTrip(CAutoLoginCred(AUTO_LOGIN_CREDENTIALS_NO_CREDENTIALS, u"b"));
  roundTrip(CDisclaimer(u"", u"\r\n-"));
  roundTrip(CPremiumSpot(PREMIUM_SPOT_AVAILABLE, u"s"));
  roundTrip(CConnectionMode(CONNECTION_MODE_AUTO_PUBLIC));
}

// What DeSerialize makes of each input: its result and the record it leaves. It starts by
// clearing every field, and a failure keeps the fields read before it.
TEST(SerialFormTest, DeSerializeDisclaimer) {
  struct Case {
    std::u16string input;
    bool result;
    std::u16string dump;
  } cases[] = {
      {u"00003net-", true, u"m_ssid=[net]\nm_bssid=[Empty]\n"},
      {u"-00003net", true, u"m_ssid=[Empty]\nm_bssid=[net]\n"},
      {u"0000000000", true, u"m_ssid=[]\nm_bssid=[]\n"},
      {u"00003net00002ab", true, u"m_ssid=[net]\nm_bssid=[ab]\n"},
      {u"00003net-left over", true, u"m_ssid=[net]\nm_bssid=[Empty]\n"},
      {u"00003a-b-", true, u"m_ssid=[a-b]\nm_bssid=[Empty]\n"},
      {u"", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u"--", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},  // shorter than a prefix
      {u"0003", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      // The input ends before every field is read.
      {u"00003net", false, u"m_ssid=[net]\nm_bssid=[Empty]\n"},
      {u"00003ne", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u"00003net0000", false, u"m_ssid=[net]\nm_bssid=[Empty]\n"},
      {u"00003net00009abc", false, u"m_ssid=[net]\nm_bssid=[Empty]\n"},
      {u"99999abcdef", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      // A length is five decimal digits, nothing else.
      {u"-0003net-", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u" 0003net-", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u"+0003net-", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u"0003anet-", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u"0001/123456789-", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u"0000:0123456789-", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
      {u"00003net 0002ab", false, u"m_ssid=[net]\nm_bssid=[Empty]\n"},
      {u"\uFF10\uFF10\uFF10\uFF10\uFF11a-", false, u"m_ssid=[Empty]\nm_bssid=[Empty]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CZavoString(c.input).ToUtf8());
    CDisclaimer record(u"old", u"old");
    EXPECT_EQ(record.DeSerialize(CZavoString(c.input)), c.result);
    EXPECT_EQ(record.ToString(), CZavoString(u"[CDisclaimer:\n" + c.dump + u"]\n"));
  }
}

// Fewer than five characters is no record, even when they would account for every field.
TEST(SerialFormTest, ShortFormsAreRefused) {
  COpenBrowser open(u"u", u"b", true, true);
  EXPECT_FALSE(open.DeSerialize(u"----"));
  EXPECT_EQ(open.ToString(), COpenBrowser().ToString());
  CStatus status(1);
  EXPECT_FALSE(status.DeSerialize(u"-"));
  EXPECT_FALSE(status.IsExistStatus());
  CVersionUpdate version(VERSION_UPDATE_SILENT);
  EXPECT_FALSE(version.DeSerialize(u"-"));
  EXPECT_FALSE(version.IsExistVersionUpdate());
  CConnectionMode mode(CONNECTION_MODE_AUTO_OFF);
  EXPECT_FALSE(mode.DeSerialize(u"-"));
  EXPECT_FALSE(mode.IsExistConnectionMode());
}

// Values convert as in the XML form: bools by ToBool, numbers by ToInt.
TEST(SerialFormTest, ValueTexts) {
  COpenBrowser open;
  ASSERT_TRUE(open.DeSerialize(u"--00004true000012"));
  EXPECT_TRUE(open.GetCaptive());
  EXPECT_TRUE(open.GetForce());
  CStatus status;
  ASSERT_TRUE(status.DeSerialize(u"0000500012"));
  EXPECT_EQ(status.GetStatus(), 12);
  CVersionUpdate version;
  ASSERT_TRUE(version.DeSerialize(u"00002-1"));
  EXPECT_EQ(version.GetVersionUpdate(), EVERSION_UPDATE(-1));
}

// The length prefix holds five digits: a longer value is refused and nothing is appended.
TEST(SerialFormTest, LongestValue) {
  struct Case {
    int32_t length;
    bool fits;
  } cases[] = {{99999, true}, {100000, false}, {250000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const CZavoString ssid(std::u16string(c.length, u's'));
    const CDisclaimer record(u"n", ssid);
    CZavoString serial(u"keep");
    ASSERT_EQ(record.Serialize(serial), c.fits);
    if (!c.fits) {
      EXPECT_EQ(serial, CZavoString(u"keep"));
      continue;
    }
    EXPECT_EQ(serial.Length(), 4 + 6 + 5 + c.length);
    EXPECT_EQ(serial.SubStr(4, 11), CZavoString(u"00001n99999"));
    CDisclaimer read;
    ASSERT_TRUE(read.DeSerialize(serial.SubStr(4)));
    EXPECT_TRUE(read == record);
  }
}

}  // namespace
