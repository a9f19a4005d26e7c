// The settings store's INI reader over any file: the input becomes the machine tree's
// settings.ini, which is read (values, the registry dump, a section file) and then written
// through. A value is written exactly when the file form can carry it (docs/file-formats.md),
// and then reads back as it was, whatever the file held before: line ends inside a value read
// back as LF, and a CR that ends a multi-line value is lost.
//
// Input: nameLen:u8 name valueLen:u8 value file. The name keeps only ASCII letters and digits
// ("v" when none); the value is UTF-8.
#include <oslayer/class_factory.h>
#include <oslayer/settings_store.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/fuzz_files.h"
#include "support/fuzz_input.h"

namespace {

constexpr const char16_t* kTree = u"HKLM\\Software\\Vantor\\Zavo";
constexpr const char16_t* kKey = u"HKLM\\Software\\Vantor\\Zavo\\Fuzz\\Sub";

// What the INI form cannot carry (docs/file-formats.md): a NUL; in a multi-line value, a line
// that reads as the end tag, in any case, with blanks after it; a one-line value that begins
// with "<<<". Written independently of OsLayer's own check.
bool Carriable(const std::u16string& value) {
  if (value.find(u'\0') != std::u16string::npos) return false;
  if (value.find_first_of(u"\r\n") == std::u16string::npos) return value.rfind(u"<<<", 0) != 0;
  size_t start = 0;
  while (start <= value.size()) {
    const size_t end = std::min(value.find_first_of(u"\r\n", start), value.size());
    std::u16string line = value.substr(start, end - start);
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\t')) line.pop_back();
    for (char16_t& c : line) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    if (line == u"END_OF_TEXT") return false;
    start = end + 1;
  }
  return true;
}

// CR LF and CR as LF; a last CR dropped.
std::u16string LineEndsAsLf(const std::u16string& value) {
  std::u16string out;
  const size_t size = !value.empty() && value.back() == u'\r' ? value.size() - 1 : value.size();
  for (size_t i = 0; i < size; ++i) {
    if (value[i] == u'\r') {
      out += u'\n';
      if (i + 1 < size && value[i + 1] == u'\n') ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path machine = [] {
    const std::filesystem::path p = zavo_fuzz::ScratchFolder() / "machine";
    std::filesystem::create_directories(p);
    ::setenv("ZAVO_MACHINE_CONFIG", p.c_str(), 1);
    return p;
  }();
  const std::filesystem::path file = machine / "settings.ini";

  zavo_fuzz::FuzzInput in(data, size);
  std::string name;
  for (const char c : in.Bytes(in.Byte())) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
  }
  if (name.empty()) name = "v";
  const CZavoString value = CZavoString::FromUtf8(in.Bytes(in.Byte()));
  zavo_fuzz::WriteFileBytes(file, in.Rest());

  CZavoString found;
  NSettingsStore::ReadValue(kTree, u"Version", found);
  NSettingsStore::ReadValue(kKey, CZavoString::FromUtf8(name), found);
  WriteRegistryTreeToFile(
      kTree, CZavoString::FromUtf8((zavo_fuzz::ScratchFolder() / "dump.txt").string()));

  std::unique_ptr<ISectionFile> section(
      static_cast<ISectionFile*>(CClassFactory::GetInterface(IT_SECTION_FILE)));
  if (!section) zavo_fuzz::Fail("no section file");
  section->SetFile(CZavoString::FromUtf8(file.string()));
  section->ReadValue(u"Fuzz\\Sub", CZavoString::FromUtf8(name), found);

  const bool written = NSettingsStore::WriteValue(kKey, CZavoString::FromUtf8(name), value);
  if (written != Carriable(value.Str()))
    zavo_fuzz::Fail("WriteValue took or refused against the rule");
  if (written) {
    CZavoString back;
    if (!NSettingsStore::ReadValue(kKey, CZavoString::FromUtf8(name), back)) {
      zavo_fuzz::Fail("a value written is not found");
    }
    if (back.Str() != LineEndsAsLf(value.Str()))
      zavo_fuzz::Fail("a value written reads back changed");
  }
  return 0;
}
