// The output log is an INI file (docs/file-formats.md):
//
//   [Test]
//   0 = <time>: xxxxxxxxxxxxxxxxxxxxxxxxxxxxx START xxxxxxxxxxxxxxxxxxxxxxxxxxxxx
//   1 = <time>: <text>
//   ...
//   n = <<<END_OF_TEXT
//   <time>: xxxxxxxxxxxxxxxxxxxxxxxxxxxxx END xxxxxxxxxxxxxxxxxxxxxxxxxxxxx
//   (empty line: the END banner ends in a line feed)
//   END_OF_TEXT
//
// <time> is NTimeMan::GetCurrTimeAsString, "YYYY-MM-DD hh:mm:ss.mmm" local time.
#include <oslayer/file_opers.h>
#include <oslayer/time_man.h>
#include <pipelink/tester.h>

#include "tester_output.h"

namespace zavo {
namespace {

constexpr const char16_t* kStartBanner =
    u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxx START xxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
constexpr const char16_t* kEndBanner =
    u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxx END xxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n";

}  // namespace

using tester_internal::PrintLine;

CTesterFile& CTesterFile::GetInstance() {
  static CTesterFile instance;
  return instance;
}

CTesterFile::CTesterFile() : m_lineCounter(0), m_isInit(false) {}

CTesterFile::~CTesterFile() {
  if (m_isInit) Write(kEndBanner);
}

bool CTesterFile::Init(const CZavoString& folder, const CZavoString& testName) {
  std::unique_ptr<ISectionFile> writer(
      static_cast<ISectionFile*>(CClassFactory::GetInterface(IT_SECTION_FILE)));
  if (!writer) return false;
  const CZavoString path = folder + u"\\Zavo" + testName + u"Output.log";
  NFileOpers::EraseFile(path);
  if (!writer->SetFile(path)) return false;
  // A writer of an earlier Init is released here.
  m_writer = std::move(writer);
  m_testName = testName;
  m_isInit = true;
  Write(kStartBanner);
  return true;
}

void CTesterFile::Write(const CZavoString& text) {
  if (!m_isInit) {
    PrintLine(u"ERROR: Not init\n");
    return;
  }
  const CZavoString line = NTimeMan::GetCurrTimeAsString() + u": " + text;
  const CZavoString key = CZavoString::FromInt(m_lineCounter);
  ++m_lineCounter;
  if (!m_writer->WriteValue(u"Test", key, line)) {
    PrintLine(u"ERROR: Failed to write [" + line + u"]\n");
  }
}

}  // namespace zavo
