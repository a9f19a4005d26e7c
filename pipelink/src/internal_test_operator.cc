// XML form of CInternalTestOperator (docs/file-formats.md):
//
//   operator := "<InternalTestOperator>" LF ( TAB "<sleep>" decimal "</sleep>" LF )?
//               "</InternalTestOperator>" LF
//
// The sleep element is written only when the sleep is present; a decimal needs no escaping.
#include <oslayer/class_factory.h>
#include <oslayer/time_man.h>
#include <pipelink/internal_test_operation.h>

#include <memory>

namespace zavo {

CInternalTestOperator::CInternalTestOperator()
    : m_sleep(0), m_isExistSleep(false), m_compareState(true) {}

CInternalTestOperator::CInternalTestOperator(int32_t sleep)
    : m_sleep(sleep), m_isExistSleep(true), m_compareState(true) {}

// compare-state is not copied: a copy starts with it true whatever the source held.
CInternalTestOperator::CInternalTestOperator(const CInternalTestOperator& other)
    : m_sleep(other.m_sleep), m_isExistSleep(other.m_isExistSleep), m_compareState(true) {}

CInternalTestOperator& CInternalTestOperator::operator=(const CInternalTestOperator& other) {
  m_sleep = other.m_sleep;
  m_isExistSleep = other.m_isExistSleep;
  return *this;
}

CInternalTestOperator::~CInternalTestOperator() = default;

bool CInternalTestOperator::operator==(const CInternalTestOperator& other) const {
  // The value is compared even when absent: after ResetSleep an operator keeps, say, 250 and so
  // differs from a default one holding 0.
  return m_isExistSleep == other.m_isExistSleep && m_sleep == other.m_sleep;
}

bool CInternalTestOperator::operator!=(const CInternalTestOperator& other) const {
  return !(*this == other);
}

// Sleep is the only field, so clearing it clears everything.
void CInternalTestOperator::ResetAll() { ResetSleep(); }
void CInternalTestOperator::ResetSleep() { m_isExistSleep = false; }
bool CInternalTestOperator::IsExistSleep() const { return m_isExistSleep; }
const int32_t& CInternalTestOperator::GetSleep() const { return m_sleep; }

void CInternalTestOperator::SetSleep(const int32_t& sleep) {
  m_sleep = sleep;
  m_isExistSleep = true;
}

void CInternalTestOperator::SetCompareState(bool compareState) { m_compareState = compareState; }

CZavoString CInternalTestOperator::ToString() const {
  CZavoString text(u"[CInternalTestOperator:\n");
  text += u"m_sleep=[";
  text += m_isExistSleep ? CZavoString::FromLong(m_sleep) : CZavoString(u"Empty");
  text += u"]\n]\n";
  return text;
}

void CInternalTestOperator::ToXml(CZavoString& xml) const {
  xml += u"<InternalTestOperator>\n";
  if (m_isExistSleep) {
    xml += u"\t<sleep>";
    xml += CZavoString::FromLong(m_sleep);
    xml += u"</sleep>\n";
  }
  xml += u"</InternalTestOperator>\n";
}

bool CInternalTestOperator::FromXml(const CZavoString& xml) {
  // Cleared first so that every early false return leaves the sleep absent; the old value itself
  // stays.
  m_isExistSleep = false;
  // The factory's object is taken over by unique_ptr and deleted when FromXml returns.
  std::unique_ptr<IXmlParser> parser(
      static_cast<IXmlParser*>(CClassFactory::GetInterface(IT_XML_PARSER)));
  // Empty text is refused before the parser is asked to load it.
  if (!parser || xml.IsEmpty() || !parser->LoadXml(xml)) return false;
  CZavoString text;
  // A document without the sleep element still returns true, with the sleep left absent.
  if (parser->GetNodeText(u"//InternalTestOperator/sleep", text)) {
    SetSleep(CZavoString::ToLong(text));
  }
  return true;
}

CInternalTestOperationInput::CInternalTestOperationInput() = default;

// The member copy goes through CInternalTestOperator's copy constructor, so the copy's
// compare-state starts true.
CInternalTestOperationInput::CInternalTestOperationInput(const CInternalTestOperationInput& other)
    : CFunctionInput(other), m_operator(other.m_operator) {}

CInternalTestOperationInput& CInternalTestOperationInput::operator=(
    const CInternalTestOperationInput& other) {
  // Through the member's assignment, the target's compare-state is kept.
  m_operator = other.m_operator;
  return *this;
}

CInternalTestOperationInput::~CInternalTestOperationInput() = default;

void CInternalTestOperation::PerformOperation(const CInternalTestOperator& op) {
  // A negative time would reach the clock as some 49 days.
  if (op.IsExistSleep() && op.GetSleep() >= 0) {
    // The check above keeps the value non-negative, so the cast to unsigned cannot wrap.
    NTimeMan::ZavoSleep(static_cast<uint32_t>(op.GetSleep()));
  }
}

}  // namespace zavo
