/*
 * Exercises the XML parser obtained from CClassFactory: loading a document from a string or a
 * file, then fetching one text value through GetNodeText with an XPath expression. Each test
 * builds its own parser with NewParser, loads a document and queries it; a path that matches
 * nothing returns false and leaves the output string as it was. The cases fix how text is
 * assembled (descendant text joined in order, white space inside an element kept, layout between
 * elements dropped), that differently laid out files read alike, and that bad documents, files and
 * expressions give false.
 */
#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <oslayer/class_factory.h>

#include <memory>

namespace {

using contracts_testing::Sandbox;

std::unique_ptr<IXmlParser> NewParser() {
  // GetInterface returns an untyped pointer; it is cast to IXmlParser and the unique_ptr deletes
  // the parser at the end of each test.
  return std::unique_ptr<IXmlParser>(
      static_cast<IXmlParser*>(CClassFactory::GetInterface(IT_XML_PARSER)));
}

// The callback records' XML form: tab-indented elements, values unescaped.
TEST(XmlParserTest, RecordDocuments) {
  auto parser = NewParser();
  ASSERT_TRUE(parser->LoadXml(
      u"<OpenBrowser>\n\t<url>http://portal/login</url>\n\t<bssid>00-11-22-33-44-C5</bssid>\n"
      u"\t<captive>1</captive>\n</OpenBrowser>\n"));
  struct Case {
    std::u16string xpath;
    bool found;
    std::u16string text;
  } cases[] = {
      {u"//OpenBrowser/url", true, u"http://portal/login"},
      {u"//OpenBrowser/bssid", true, u"00-11-22-33-44-C5"},
      {u"//OpenBrowser/captive", true, u"1"},
      {u"//OpenBrowser/force", false, u""},
      {u"//Status/status", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CZavoString(c.xpath).ToUtf8());
    // The sentinel shows that a miss leaves the output untouched rather than clearing it.
    CZavoString text(u"untouched");
    EXPECT_EQ(parser->GetNodeText(CZavoString(c.xpath), text), c.found);
    EXPECT_EQ(text, c.found ? CZavoString(c.text) : CZavoString(u"untouched"));
  }
}

TEST(XmlParserTest, EmptyElementAndNestedText) {
  auto parser = NewParser();
  ASSERT_TRUE(parser->LoadXml(
      u"<Disclaimer><ssid></ssid><bssid>a<b>b</b>c</bssid><x k=\"v\"/></Disclaimer>"));
  CZavoString text;
  EXPECT_TRUE(parser->GetNodeText(u"//Disclaimer/ssid", text));
  // An empty element is found and gives empty text, which differs from a missing element returning
  // false.
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(parser->GetNodeText(u"//Disclaimer/bssid", text));
  // The nested b element's text is joined in document order with its parent's own text: a, then b,
  // then c.
  EXPECT_EQ(text, CZavoString(u"abc"));
  // An attribute path returns the attribute's value.
  EXPECT_TRUE(parser->GetNodeText(u"//x/@k", text));
  EXPECT_EQ(text, CZavoString(u"v"));
}

// Text made only of white space is the element's value; white space between elements is
// layout and never part of a parent's text.
TEST(XmlParserTest, WhiteSpaceTextIsKeptLayoutIsNot) {
  auto parser = NewParser();
  ASSERT_TRUE(parser->LoadXml(
      u"<Disclaimer>\n\t<ssid>   </ssid>\n\t<bssid>\t\n</bssid>\n\t<cr>&#13;</cr>\n"
      u"\t<crlf>a\r\nb\rc</crlf>\n\t<pad>  x  </pad>\n"
      u"\t<group>\n\t\t<one>1</one>\n\t\t<two>2</two>\n\t</group>\n</Disclaimer>\n"));
  struct Case {
    std::u16string xpath;
    std::u16string text;
  } cases[] = {
      {u"//Disclaimer/ssid", u"   "},
      {u"//Disclaimer/bssid", u"\t\n"},
      {u"//Disclaimer/cr", u"\r"},          // a character reference keeps CR
      {u"//Disclaimer/crlf", u"a\nb\nc"},  // literal line ends read as LF
      {u"//Disclaimer/pad", u"  x  "},
      {u"//Disclaimer/group", u"12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CZavoString(c.xpath).ToUtf8());
    CZavoString text;
    // ASSERT stops the loop on a missing node instead of comparing text left from the previous
    // case.
    ASSERT_TRUE(parser->GetNodeText(CZavoString(c.xpath), text));
    EXPECT_EQ(text, CZavoString(c.text));
  }
}

// An element's text gathers its descendants' text without recursion, whatever the nesting.
TEST(XmlParserTest, DeepNestingIsReadWithoutRecursion) {
  // With this many levels a per-level recursive walk could exhaust the thread's stack, so the
  // depth itself is what checks the no-recursion rule.
  constexpr int kDepth = 300000;
  std::u16string doc = u"<Status><status>";
  for (int i = 0; i < kDepth; ++i) doc += u"<a>";
  doc += u"7";
  for (int i = 0; i < kDepth; ++i) doc += u"</a>";
  // The b element after the deep chain checks that gathering continues after climbing back out: 7,
  // then 8.
  doc += u"<b>8</b></status></Status>";
  auto parser = NewParser();
  ASSERT_TRUE(parser->LoadXml(CZavoString(doc)));
  CZavoString text;
  ASSERT_TRUE(parser->GetNodeText(u"//Status/status", text));
  EXPECT_EQ(text, CZavoString(u"78"));
}

// The test harness's configuration file reads the same whatever its layout: line ends,
// indentation, comments and a declaration are not part of any value.
TEST(XmlParserTest, TesterFileFromDisk) {
  // The three layouts hold the same values: the first has a declaration, spaces and 003; the
  // second adds leading bytes, CRLF line ends, blank lines and comments; the third has no white
  // space and wraps ScriptInput in CDATA.
  const char* const layouts[] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZavoTester>\n"
      "  <IterationNum>003</IterationNum>\n  <SleepTime>250</SleepTime>\n"
      "  <SilentMode>0</SilentMode>\n"
      "  <ScriptInput>run \xC3\xA9</ScriptInput>\n</ZavoTester>\n",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- tester -->\r\n<ZavoTester>\r\n\r\n"
      "\t<IterationNum>3</IterationNum>\r\n\t<!-- ms -->\r\n\t<SleepTime>250</SleepTime>\r\n"
      "\t<SilentMode>0</SilentMode>\r\n\t<ScriptInput>run \xC3\xA9</ScriptInput>\r\n"
      "</ZavoTester>\r\n",
      "<ZavoTester><IterationNum>3</IterationNum><SleepTime>250</SleepTime>"
      "<SilentMode>0</SilentMode><ScriptInput><![CDATA[run \xC3\xA9]]></ScriptInput></ZavoTester>",
  };
  for (const char* layout : layouts) {
    SCOPED_TRACE(layout);
    Sandbox box;
    contracts_testing::WriteAll(box.Work() / "ZavoTester.xml", layout);
    auto parser = NewParser();
    // The callers name the file with a backslash after the folder.
    ASSERT_TRUE(
        parser->LoadFile(CZavoString(box.Work().string().c_str()) + u"\\ZavoTester.xml"));
    CZavoString text;
    ASSERT_TRUE(parser->GetNodeText(u"//ZavoTester/IterationNum", text));
    // 003 in the first layout and 3 in the others must both give 3.
    EXPECT_EQ(CZavoString::ToInt(text), 3);
    ASSERT_TRUE(parser->GetNodeText(u"//ZavoTester/SleepTime", text));
    EXPECT_EQ(CZavoString::ToLong(text), 250);
    ASSERT_TRUE(parser->GetNodeText(u"//ZavoTester/SilentMode", text));
    EXPECT_FALSE(CZavoString::ToBool(text));
    ASSERT_TRUE(parser->GetNodeText(u"//ZavoTester/ScriptInput", text));
    // The file's UTF-8 bytes must come back as the UTF-16 text of the expected string in every
    // layout.
    EXPECT_EQ(text, CZavoString(u"run \u00E9"));
    EXPECT_FALSE(parser->GetNodeText(u"//ZavoTester/Missing", text));
  }
}

TEST(XmlParserTest, BadInputIsAFalseNeverACrash) {
  Sandbox box;
  auto parser = NewParser();
  CZavoString text;
  EXPECT_FALSE(parser->GetNodeText(u"//a", text));  // nothing loaded
  EXPECT_FALSE(parser->LoadXml(u""));
  // Mismatched tags are rejected rather than repaired.
  EXPECT_FALSE(parser->LoadXml(u"<a><b></a>"));
  // Text with no root element is not a document.
  EXPECT_FALSE(parser->LoadXml(u"just text"));
  EXPECT_FALSE(parser->LoadFile(u"/no/such/file.xml"));
  EXPECT_FALSE(parser->LoadFile(CZavoString(box.Work().string().c_str())));  // a folder
  contracts_testing::WriteAll(box.Work() / "bad.xml", "<ZavoTester><IterationNum>");
  // A file cut off mid-document fails just as a malformed string does.
  EXPECT_FALSE(parser->LoadFile(CZavoString((box.Work() / "bad.xml").string().c_str())));

  // A good load first makes the failures below come from the expressions, not from an empty
  // parser.
  ASSERT_TRUE(parser->LoadXml(u"<a><b>1</b></a>"));
  EXPECT_FALSE(parser->GetNodeText(u"//[", text));         // not an expression
  EXPECT_FALSE(parser->GetNodeText(u"count(//b)", text));  // not a node set
  EXPECT_FALSE(parser->GetNodeText(u"", text));
  // A failed load drops the document held before.
  EXPECT_FALSE(parser->LoadXml(u"<broken"));
  EXPECT_FALSE(parser->GetNodeText(u"//b", text));
}

}  // namespace
