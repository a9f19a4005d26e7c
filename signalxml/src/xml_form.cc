// The XML form of a record, appended to the caller's text (UTF-16, as every CZavoString):
//
//   record  := "<" root ">" LF field* "</" root ">" LF
//   field   := TAB "<" element ">" escaped "</" element ">" LF   -- present fields, in order
//   escaped := the value text with "&" "<" ">" '"' "'" written as "&amp;" "&lt;" "&gt;"
//              "&quot;" "&apos;", and CR as "&#13;"; every other unit as it is
//
// Values come from outside (a network name is chosen by whoever runs the access point), so
// nothing a value holds can open or close an element. CR is a reference because an XML parser
// reads a literal CR as LF. A value holding units that XML 1.0 cannot carry (U+0000 to U+001F
// other than TAB, LF and CR; U+FFFE, U+FFFF; unpaired surrogates) is written as it is: a strict
// XML parser refuses the document (docs/file-formats.md says what FromXml makes of it).
//
// Reading takes each field's element by its XPath ("//" root "/" element) through OsLayer's
// IT_XML_PARSER; other elements are ignored, a missing one leaves its field absent.
#include <oslayer/class_factory.h>

#include <memory>
#include <string>

#include "record_forms.h"

namespace zavo::enginecallbacks::signal_forms {
namespace {

const char16_t* EscapeOf(char16_t unit) {
  switch (unit) {
    case u'&':
      return u"&amp;";
    case u'<':
      return u"&lt;";
    case u'>':
      return u"&gt;";
    case u'"':
      return u"&quot;";
    case u'\'':
      return u"&apos;";
    case u'\r':
      return u"&#13;";
    default:
      return nullptr;
  }
}

void AppendEscaped(const CZavoString& text, std::u16string& out) {
  const std::u16string& units = text.Str();
  size_t plain = 0;  // start of the run not yet copied
  for (size_t i = 0; i < units.size(); ++i) {
    if (const char16_t* escape = EscapeOf(units[i])) {
      out.append(units, plain, i - plain);
      out += escape;
      plain = i + 1;
    }
  }
  out.append(units, plain, std::u16string::npos);
}

}  // namespace

void WriteXml(const SRecordRef& record, CZavoString& xml) {
  std::u16string out;
  out += u'<';
  out += record.mRoot;
  out += u">\n";
  for (const SFieldRef& field : record) {
    if (!*field.mExist) continue;
    out += u"\t<";
    out += field.mNames.mElement;
    out += u'>';
    AppendEscaped(field.mType->mText(field.mValue), out);
    out += u"</";
    out += field.mNames.mElement;
    out += u">\n";
  }
  out += u"</";
  out += record.mRoot;
  out += u">\n";
  xml += CZavoString(out);
}

bool ReadXml(const SRecordRef& record, const CZavoString& xml) {
  ClearFlags(record);
  std::unique_ptr<IXmlParser> parser(
      static_cast<IXmlParser*>(CClassFactory::GetInterface(IT_XML_PARSER)));
  if (!parser || xml.IsEmpty() || !parser->LoadXml(xml)) return false;
  for (const SFieldRef& field : record) {
    CZavoString text;
    if (parser->GetNodeText(CZavoString(field.mNames.mXPath), text)) {
      field.mType->mRead(field.mValue, text);
      *field.mExist = true;
    }
  }
  return true;
}

}  // namespace zavo::enginecallbacks::signal_forms
