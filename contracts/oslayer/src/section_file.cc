/*
 * CIniSectionFile keeps one INI file in memory. SetFile comes first, recording the path and
 * loading it. After that, each WriteValue changes one entry and saves the whole file, while
 * ReadValue answers from memory without reading the disk again.
 */
#include <oslayer/file_opers.h>

#include "ini_file.h"
#include "platform_objects.h"

namespace oslayer_internal {

CIniSectionFile::CIniSectionFile() { PrepareIni(mIni); }

bool CIniSectionFile::SetFile(const CZavoString& path) {
  mPath = NFileOpers::NativePath(path);
  return LoadIni(mIni, mPath);
}

bool CIniSectionFile::WriteValue(const CZavoString& section, const CZavoString& key,
                                 const CZavoString& value) {
  const std::string text = value.ToUtf8();
  // mPath stays empty until SetFile, so every write made before it is refused.
  if (mPath.empty() || !IniCanCarryName(key.ToUtf8()) || !IniCanCarry(text)) return false;
  if (mIni.SetValue(section.ToUtf8().c_str(), key.ToUtf8().c_str(), text.c_str()) < 0) {
    return false;
  }
  return SaveIni(mIni, mPath);
}

bool CIniSectionFile::ReadValue(const CZavoString& section, const CZavoString& key,
                                CZavoString& value) {
  const char* found = mIni.GetValue(section.ToUtf8().c_str(), key.ToUtf8().c_str(), nullptr);
  if (!found) return false;
  value = CZavoString::FromUtf8(found);
  return true;
}

}  // namespace oslayer_internal
