/*
 * Shared INI handling for the section file and the settings store. PrepareIni fixes the parser's
 * options, LoadIni reads a file into a fresh parser, and SaveIni drops every entry that
 * IniCanCarryName or IniCanCarry rejects before writing. Callers test a new name and value with
 * the same two checks before setting them, so a write is refused rather than stored in a form that
 * reads back differently.
 */
#include "ini_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace oslayer_internal {

void PrepareIni(CSimpleIniA& ini) {
  // LoadIni calls this again after Reset, so a reused parser always reads with these options;
  // multi-key off makes a second SetValue replace the value, and spaces on write "key = value".
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.SetMultiLine(true);
  ini.SetSpaces(true);
}

bool IniCanCarry(const std::string& value) {
  if (value.find('\0') != std::string::npos) return false;
  // One line: "<<<" at its start would open the multi-line form when read back.
  if (value.find_first_of("\r\n") == std::string::npos) return value.rfind("<<<", 0) != 0;
  // Every line is checked, including the last one: start may equal value.size(). For example,
  // "a\nEND_OF_TEXT  \nb" gives the line "END_OF_TEXT  ", which trims to 11 bytes and matches, so
  // the result is false.
  static constexpr char kTag[] = "end_of_text";
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find_first_of("\r\n", start);
    if (end == std::string::npos) end = value.size();
    size_t last = end;
    while (last > start && (value[last - 1] == ' ' || value[last - 1] == '\t')) --last;
    // Only trailing blanks are trimmed, so " END_OF_TEXT" is 12 bytes long and passes as plain
    // text.
    if (last - start == sizeof(kTag) - 1) {
      bool same = true;
      for (size_t i = 0; i < last - start && same; ++i) {
        const char c = value[start + i];
        same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == kTag[i];
      }
      if (same) return false;
    }
    // A CR LF pair leaves an empty line between the two bytes; it never matches the tag.
    start = end + 1;
  }
  return true;
}

bool IniCanCarryName(const std::string& name) {
  // The length 4 keeps the NUL in the set; a plain literal would end before it.
  if (name.empty() || name.find_first_of(std::string("\r\n=\0", 4)) != std::string::npos) {
    return false;
  }
  if (name.rfind("\xEF\xBB\xBF", 0) == 0) return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char first = name.front();
  return first != '[' && first != ';' && first != '#' && !blank(first) && !blank(name.back());
}

bool LoadIni(CSimpleIniA& ini, const std::string& path) {
  // Reset first, so a missing file or a failed read leaves no entries from an earlier load.
  ini.Reset();
  PrepareIni(ini);
  std::error_code ec;
  if (!fs::exists(path, ec)) return true;
  // A folder at the path gives false here, not an empty ini.
  if (!fs::is_regular_file(path, ec)) return false;
  return ini.LoadFile(path.c_str()) >= 0;
}

bool SaveIni(CSimpleIniA& ini, const std::string& path) {
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  for (const auto& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.pItem, keys);
    for (const auto& key : keys) {
      const char* value = ini.GetValue(section.pItem, key.pItem);
      // A key with no value has nothing to check; only its name decides.
      if (!IniCanCarryName(key.pItem) || (value != nullptr && !IniCanCarry(value))) {
        ini.Delete(section.pItem, key.pItem);
      }
    }
  }
  std::error_code ec;
  const fs::path target(path);
  // Errors are ignored here; a missing folder makes SaveFile fail below.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The process id keeps two processes saving the same file off one temporary file. Renaming
  // within the folder swaps the whole file in one step, so a reader sees either the old text or
  // the new text.
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  if (ini.SaveFile(temporary.c_str(), false) < 0) {
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace oslayer_internal
