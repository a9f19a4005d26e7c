/*
 * Loads the tester's settings from ZavoTester.xml in a given folder and hands them out from one
 * process-wide instance that GetInstance returns. Init must succeed before GetConfInfo, which
 * otherwise prints an error line and returns false. Init gets a parser from the class factory and
 * reads four elements by XPath, converting each with CZavoString's ToInt, ToLong or ToBool, or
 * keeping the text as it is.
 */
#include <pipelink/tester.h>

#include "tester_output.h"

namespace zavo {

using tester_internal::PrintLine;

CTesterConf& CTesterConf::GetInstance() {
  static CTesterConf instance;
  return instance;
}

CTesterConf::CTesterConf()
    : m_isInit(false), m_iterationNum(0), m_sleepTime(0), m_silentMode(true) {}

CTesterConf::~CTesterConf() = default;

bool CTesterConf::Init(const CZavoString& folder) {
  std::unique_ptr<IXmlParser> parser(
      static_cast<IXmlParser*>(CClassFactory::GetInterface(IT_XML_PARSER)));
  if (!parser) {
    PrintLine(u"ERROR: Failed to create parser\n");
    return false;
  }
  // The folder and file name are joined with a backslash, so the folder must not already end in
  // one.
  const CZavoString path = folder + u"\\ZavoTester.xml";
  if (!parser->LoadFile(path)) {
    PrintLine(u"ERROR: Failed to get the parse the file [" + path + u"]\n");
    return false;
  }
  // Each value is stored as soon as it is read: a later missing element keeps the earlier ones.
  const struct {
    const char16_t* xpath;
    void (*store)(CTesterConf&, const CZavoString&);
  } settings[] = {
      {u"//ZavoTester/IterationNum",
       [](CTesterConf& c, const CZavoString& t) { c.m_iterationNum = CZavoString::ToInt(t); }},
      {u"//ZavoTester/SleepTime",
       [](CTesterConf& c, const CZavoString& t) { c.m_sleepTime = CZavoString::ToLong(t); }},
      {u"//ZavoTester/SilentMode",
       [](CTesterConf& c, const CZavoString& t) { c.m_silentMode = CZavoString::ToBool(t); }},
      {u"//ZavoTester/ScriptInput",
       [](CTesterConf& c, const CZavoString& t) { c.m_scriptInput = t; }},
  };
  // Elements are read in table order. The first one that is not found ends Init with m_isInit
  // still false, so GetConfInfo keeps refusing even though the earlier values were stored.
  for (const auto& setting : settings) {
    CZavoString text;
    if (!parser->GetNodeText(setting.xpath, text)) {
      PrintLine(CZavoString(u"ERROR: Failed to get the element by the xpath [") + setting.xpath +
                u"]\n");
      return false;
    }
    setting.store(*this, text);
  }
  // This is set only after all four values are stored, which makes a true from GetConfInfo mean
  // that every setting was read.
  m_isInit = true;
  return true;
}

bool CTesterConf::GetConfInfo(int& iterationNum, int32_t& sleepTime, bool& silentMode,
                              CZavoString& scriptInput) {
  if (!m_isInit) {
    PrintLine(u"ERROR: Not init\n");
    return false;
  }
  iterationNum = m_iterationNum;
  sleepTime = m_sleepTime;
  silentMode = m_silentMode;
  scriptInput = m_scriptInput;
  return true;
}

}  // namespace zavo
