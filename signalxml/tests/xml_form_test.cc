/*
 * Checks the XML form of the SignalXml records: ToXml's exact text for each record type, exact
 * read-back through FromXml of any value made of XML characters, what happens to units XML 1.0
 * cannot carry, and how FromXml treats documents it did not write. Each test builds records,
 * writes them with XmlOf, and either compares the text with a golden string or reads it back into
 * a fresh record and compares fields or the ToString dump.
 */
#include <gtest/gtest.h>
#include <signalxml/signalxml.h>

#include <string>

#include "record_test_support.h"

namespace {

using namespace zavo::enginecallbacks;

// ToXml appends to the text it is given, so a non-empty before stays in front of the record, as
// the last golden case shows.
template <class R>
CZavoString XmlOf(const R& record, const CZavoString& before = CZavoString()) {
  CZavoString xml = before;
  record.ToXml(xml);
  return xml;
}

// Golden XML forms: the layout of docs/file-formats.md, exactly.
TEST(XmlFormTest, GoldenForms) {
  // Only the ssid is set, so the golden form shows that an absent field has no element at all, not
  // an empty one.
  CPremiumSpot spotOnly;
  spotOnly.SetSsid(u"Caf\u00E9");
  struct Case {
    const char* name;
    CZavoString xml;
    std::u16string expected;
  } cases[] = {
      {"no field present", XmlOf(CDisclaimer()), u"<Disclaimer>\n</Disclaimer>\n"},
      {"status", XmlOf(CStatus(-42)), u"<Status>\n\t<status>-42</status>\n</Status>\n"},
      {"version update", XmlOf(CVersionUpdate(EVERSION_UPDATE(7))),
       u"<VersionUpdate>\n\t<version_update>7</version_update>\n</VersionUpdate>\n"},
      {"open browser",
       XmlOf(COpenBrowser(u"http://portal/login", u"00-11-22-33-44-C5", true, false)),
       u"<OpenBrowser>\n\t<url>http://portal/login</url>\n\t<bssid>00-11-22-33-44-C5</bssid>\n"
       u"\t<captive>1</captive>\n\t<force>0</force>\n</OpenBrowser>\n"},
      {"auto login", XmlOf(CAutoLoginCred(AUTO_LOGIN_CREDENTIALS_BAD_CREDENTIALS, u"")),
       u"<AutoLoginCred>\n\t<cred>1</cred>\n\t<bssid></bssid>\n</AutoLoginCred>\n"},
      {"disclaimer", XmlOf(CDisclaimer(u"net", u"b")),
       u"<Disclaimer>\n\t<ssid>net</ssid>\n\t<bssid>b</bssid>\n</Disclaimer>\n"},
      {"premium spot, absent field left out", XmlOf(spotOnly),
       u"<PremiumSpot>\n\t<ssid>Caf\u00E9</ssid>\n</PremiumSpot>\n"},
      {"connection mode", XmlOf(CConnectionMode(CONNECTION_MODE_AUTO_PROFILE)),
       u"<ConnectionMode>\n\t<connection_mode>3</connection_mode>\n</ConnectionMode>\n"},
      {"appended to the caller's text", XmlOf(CStatus(1), u"<!-- -->\n"),
       u"<!-- -->\n<Status>\n\t<status>1</status>\n</Status>\n"},
      // Markup in a value stays text; CR is a reference because a parser reads it as LF.
      {"escaped", XmlOf(CDisclaimer(u"a&b<c>d\"e'f\rg\nh\ti", u"&amp;")),
       u"<Disclaimer>\n\t<ssid>a&amp;b&lt;c&gt;d&quot;e&apos;f&#13;g\nh\ti</ssid>\n"
       u"\t<bssid>&amp;amp;</bssid>\n</Disclaimer>\n"},
  };
  // Each element sits on its own line after one tab, and the root tags have no indent. An element
  // appears only for a field that is present, and escaping turns & < > " ' into references and CR
  // into &#13;, while LF and tab stay raw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.xml, CZavoString(c.expected));
  }
}

// Any value made of XML characters reads back exactly as it was written.
TEST(XmlFormTest, ValuesReadBackExactly) {
  // Blank-only values, lone CR and LF, markup, text that looks like references or CDATA, and
  // characters outside the BMP must all come back unchanged, so no trimming, line-end normalising
  // or double decoding can slip in.
  const std::u16string values[] = {
      u"",
      u" ",
      u"   ",
      u"\t",
      u"\n",
      u"\r",
      u"\r\n",
      u" \r\n\t ",
      u"  lead and trail  ",
      u"a</ssid><bssid>injected</bssid><ssid>b",  // a network name chosen by anyone
      u"http://portal/?a=1&b=2",
      u"&amp; &#13; &lt;",
      u"<![CDATA[x]]>",
      u"]]>",
      u"\"quoted\" 'single'",
      u"Caf\u00E9 \u4E2D\u6587 \U0001F600",
      u"\uFFFD\uE000",
      u"-00003",
  };
  for (const std::u16string& value : values) {
    SCOPED_TRACE(CZavoString(value).ToUtf8());
    // A fixed bssid beside the varied ssid checks that a hostile ssid cannot end its element early
    // and change the next field.
    const CDisclaimer written{CZavoString(value), CZavoString(u"b")};
    CDisclaimer read;
    ASSERT_TRUE(read.FromXml(XmlOf(written))) << XmlOf(written).ToUtf8();
    EXPECT_EQ(read.GetSsid(), written.GetSsid());
    EXPECT_TRUE(read.IsExistSsid());
    EXPECT_EQ(read.GetBssid(), CZavoString(u"b"));
  }
}

// Units XML 1.0 cannot carry are written as they are (no strict parser takes the document).
// OsLayer's parser reads control characters back; U+0000 ends its text, so the document does
// not load; an unpaired surrogate reaches it as UTF-8's U+FFFD.
TEST(XmlFormTest, UnitsXmlCannotCarry) {
  struct Case {
    std::u16string value;
    bool loads;
    std::u16string read;
  } cases[] = {
      {u"a\x01z", true, u"a\x01z"},
      {u"\x1B[0m\x7F", true, u"\x1B[0m\x7F"},
      {u"\uFFFE\uFFFF", true, u"\uFFFE\uFFFF"},
      {std::u16string(u"a\0z", 3), false, u""},
      {u"a\xD800z", true, u"a\uFFFDz"},
      {u"\xDC00", true, u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(CZavoString(c.value)));
    const CDisclaimer written{CZavoString(c.value), CZavoString(u"b")};
    const CZavoString xml = XmlOf(written);
    // The value must appear raw between the ssid tags, unescaped, even where the parser will later
    // reject or change it.
    EXPECT_NE(xml.Find(CZavoString(u"<ssid>" + c.value + u"</ssid>")), CZavoString::NoIndex);
    // Starting from "old" fields shows that FromXml clears both fields even when the document
    // fails to load: on failure neither field is present.
    CDisclaimer read(u"old", u"old");
    ASSERT_EQ(read.FromXml(xml), c.loads);
    EXPECT_EQ(read.IsExistSsid(), c.loads);
    EXPECT_EQ(read.IsExistBssid(), c.loads);
    if (c.loads) {
      EXPECT_EQ(read.GetSsid(), CZavoString(c.read));
    }
  }
}

// What FromXml makes of documents it did not write. It starts by clearing every field.
TEST(XmlFormTest, FromXmlOpenBrowser) {
  // The dump every failing case expects: no field present, so nothing from the "old" record
  // survives a failed parse.
  const std::u16string none =
      u"m_url=[Empty]\nm_bssid=[Empty]\nm_captive=[Empty]\nm_force=[Empty]\n";
  struct Case {
    const char* name;
    std::u16string xml;
    bool result;
    std::u16string dump;
  } cases[] = {
      {"no text", u"", false, none},
      {"not XML", u"url=x", false, none},
      {"not well formed", u"<OpenBrowser><url>x</OpenBrowser>", false, none},
      {"unclosed", u"<OpenBrowser>\n\t<url>x</url>\n", false, none},
      {"none of its elements", u"<Disclaimer>\n\t<ssid>x</ssid>\n</Disclaimer>\n", true, none},
      {"empty root", u"<OpenBrowser/>", true, none},
      {"any order, other elements ignored, no layout",
       u"<OpenBrowser><force>1</force><extra>e</extra><url>u</url></OpenBrowser>", true,
       u"m_url=[u]\nm_bssid=[Empty]\nm_captive=[Empty]\nm_force=[1]\n"},
      {"bools by ToBool", u"<OpenBrowser><captive>true</captive><force>no</force></OpenBrowser>",
       true, u"m_url=[Empty]\nm_bssid=[Empty]\nm_captive=[1]\nm_force=[0]\n"},
      {"the first of repeated elements", u"<OpenBrowser><url>1</url><url>2</url></OpenBrowser>",
       true, u"m_url=[1]\nm_bssid=[Empty]\nm_captive=[Empty]\nm_force=[Empty]\n"},
      {"nested below another root, declaration, comment, CDATA, CRLF",
       u"<?xml version=\"1.0\"?>\r\n<Ui>\r\n<!-- c -->\r\n<OpenBrowser>\r\n"
       u"\t<url><![CDATA[a<b]]></url>\r\n\t<bssid>x\r\ny</bssid>\r\n</OpenBrowser></Ui>",
       true, u"m_url=[a<b]\nm_bssid=[x\ny]\nm_captive=[Empty]\nm_force=[Empty]\n"},
      {"entities", u"<OpenBrowser><url>&lt;&#x41;&#66;&amp;</url></OpenBrowser>", true,
       u"m_url=[<AB&]\nm_bssid=[Empty]\nm_captive=[Empty]\nm_force=[Empty]\n"},
  };
  // A document without any of this record's elements still returns true with every field absent,
  // so success says only that the text parsed, not that a record was found. Elements are found in
  // any order, nested below another root, and the first of repeated elements wins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COpenBrowser record(u"old", u"old", true, true);
    EXPECT_EQ(record.FromXml(CZavoString(c.xml)), c.result);
    EXPECT_EQ(record.ToString(), CZavoString(u"[COpenBrowser:\n" + c.dump + u"]\n"));
  }
}

// Every record, filled, reads back from its own XML form.
TEST(XmlFormTest, EveryRecordReadsBack) {
  // The record type is taken from the argument, so each call reads back into a default record of
  // that same type and compares the whole record with operator==.
  auto roundTrip = [](const auto& record) {
    using R = std::remove_cvref_t<decltype(record)>;
    R read;
    EXPECT_TRUE(read.FromXml(XmlOf(record))) << XmlOf(record).ToUtf8();
    EXPECT_TRUE(read == record) << read.ToString().ToUtf8();
  };
  // INT32_MIN, an empty bssid, blank-only and markup-bearing values, and an enumeration value
  // outside its constants test the limits of the text conversions.
  roundTrip(CStatus(INT32_MIN));
  roundTrip(CVersionUpdate(VERSION_UPDATE_SILENT));
  roundTrip(COpenBrowser(u"u&v", u"b", false, true));
  roundTrip(CAutoLoginCred(AUTO_LOGIN_CREDENTIALS_ERROR, u"<b>"));
  roundTrip(CDisclaimer(u"  ", u""));
  roundTrip(CPremiumSpot(EPREMIUM_SPOT(-9), u"s"));
  roundTrip(CConnectionMode(CONNECTION_MODE_AUTO_OFF));
}

}  // namespace
