/*
 * Maps registry-style key paths onto INI files. Locate picks the file from the first part of the
 * key and the section from the parts after the fourth. ReadValue, WriteValue and DeleteValue each
 * load the file fresh under one mutex. For changes they save it back before releasing the lock.
 * WriteRegistryTreeToFile loads the same way, then writes the key's section and those below it as
 * quoted name=value lines.
 */
#include <oslayer/file_opers.h>
#include <oslayer/settings_store.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ini_file.h"

namespace {

// Keeps each load, change and save in order between threads of this process; another process
// writing the same file is not covered.
std::mutex gStoreMutex;

// valid stays false for any key outside the two supported trees; file and root are then empty.
struct KeyPlace {
  bool valid = false;
  std::string file;
  std::string section;  // path below the tree's root, "\"-separated; "" for the root
  std::string root;     // the root in the long form, "HKEY_CURRENT_USER\Software\Vantor\Zavo"
};

// b must already be lower case; only a is folded, and only ASCII A–Z.
bool SameText(const std::string& a, const char* b) {
  std::string lower;
  for (char c : a) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == b;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}

KeyPlace Locate(const CZavoString& key) {
  KeyPlace place;
  // NativePath turns backslashes into slashes and collapses runs, so either separator works; empty
  // parts are skipped below.
  const std::string text = NFileOpers::NativePath(key);
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= text.size()) {
    size_t j = text.find('/', i);
    if (j == std::string::npos) j = text.size();
    if (j > i) parts.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  // Parts 1 to 3 must match the fixed names in any case. For example, "hkcu/SOFTWARE/…/logger"
  // gives the section "logger".
  if (parts.size() < 4 || !SameText(parts[1], "software") || !SameText(parts[2], "vantor") ||
      !SameText(parts[3], "zavo")) {
    return place;
  }
  // The first part may use the short or the long name, in any case.
  if (SameText(parts[0], "hkcu") || SameText(parts[0], "hkey_current_user")) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty()) config = Env("HOME") + "/.config";
    place.file = config + "/Vantor/Zavo/settings.ini";
    place.root = "HKEY_CURRENT_USER\\Software\\Vantor\\Zavo";
  } else if (SameText(parts[0], "hklm") || SameText(parts[0], "hkey_local_machine")) {
    const std::string machine = Env("ZAVO_MACHINE_CONFIG");
    place.file =
        (machine.empty() ? std::string("/etc/xdg/Vantor/Zavo") : machine) + "/settings.ini";
    place.root = "HKEY_LOCAL_MACHINE\\Software\\Vantor\\Zavo";
  } else {
    return place;
  }
  // Parts after the fourth join with "\" and keep the caller's case; CSimpleIniA compares names
  // ignoring case, so "logger" finds "Logger".
  for (size_t k = 4; k < parts.size(); ++k) {
    if (!place.section.empty()) place.section += '\\';
    place.section += parts[k];
  }
  place.valid = true;
  return place;
}

std::string Lower(const std::string& s) {
  std::string out;
  for (char c : s) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// "..." with \ and " escaped and line ends written as \n and \r.
std::string Quote(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Every other byte, tab and UTF-8 sequences included, is copied unchanged.
        out += *p;
    }
  }
  return out + "\"";
}

}  // namespace

namespace NSettingsStore {

CZavoString GetTreeFile(const CZavoString& key) {
  const KeyPlace place = Locate(key);
  // An empty string marks a key outside both trees.
  return place.valid ? CZavoString::FromUtf8(place.file) : CZavoString();
}

bool ReadValue(const CZavoString& key, const CZavoString& name, CZavoString& value) {
  const KeyPlace place = Locate(key);
  if (!place.valid || name.IsEmpty()) return false;
  std::lock_guard<std::mutex> guard(gStoreMutex);
  CSimpleIniA ini;
  // A missing file loads as empty, so the read then gives false like any absent name.
  if (!oslayer_internal::LoadIni(ini, place.file)) return false;
  const char* found = ini.GetValue(place.section.c_str(), name.ToUtf8().c_str(), nullptr);
  if (!found) return false;
  value = CZavoString::FromUtf8(found);
  return true;
}

bool WriteValue(const CZavoString& key, const CZavoString& name, const CZavoString& value) {
  const KeyPlace place = Locate(key);
  const std::string text = value.ToUtf8();
  // Checked before the lock is taken; a refused write leaves the file and the older value
  // untouched.
  if (!place.valid || !oslayer_internal::IniCanCarryName(name.ToUtf8()) ||
      !oslayer_internal::IniCanCarry(text)) {
    return false;
  }
  std::lock_guard<std::mutex> guard(gStoreMutex);
  CSimpleIniA ini;
  if (!oslayer_internal::LoadIni(ini, place.file)) return false;
  if (ini.SetValue(place.section.c_str(), name.ToUtf8().c_str(), text.c_str()) < 0) {
    return false;
  }
  return oslayer_internal::SaveIni(ini, place.file);
}

bool DeleteValue(const CZavoString& key, const CZavoString& name) {
  const KeyPlace place = Locate(key);
  if (!place.valid || name.IsEmpty()) return false;
  std::lock_guard<std::mutex> guard(gStoreMutex);
  CSimpleIniA ini;
  if (!oslayer_internal::LoadIni(ini, place.file)) return false;
  // The last argument removes the section once it is empty; an absent name gives false and nothing
  // is saved.
  if (!ini.Delete(place.section.c_str(), name.ToUtf8().c_str(), true)) return false;
  return oslayer_internal::SaveIni(ini, place.file);
}

}  // namespace NSettingsStore

bool WriteRegistryTreeToFile(const CZavoString& key, const CZavoString& file) {
  const KeyPlace place = Locate(key);
  if (!place.valid) return false;
  CSimpleIniA ini;
  {
    std::lock_guard<std::mutex> guard(gStoreMutex);
    if (!oslayer_internal::LoadIni(ini, place.file)) return false;
  }
  const std::string wanted = Lower(place.section);
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  std::vector<std::string> keys;
  for (const auto& s : sections) {
    const std::string lower = Lower(s.pItem);
    // Names are compared in lower case, and the prefix needs a "\" after it, so the subtree
    // "Logger" takes "Logger\Sub" but not "LoggerX". An empty wanted (the root) takes every
    // section.
    if (wanted.empty() || lower == wanted || lower.rfind(wanted + "\\", 0) == 0) {
      keys.push_back(s.pItem);
    }
  }
  // When the key has no section, it is added anyway, so an empty tree still writes its own header.
  if (std::none_of(keys.begin(), keys.end(),
                   [&](const std::string& k) { return Lower(k) == wanted; })) {
    keys.push_back(place.section);
  }
  // Case is ignored in the order. The root's "" comes first, then, for example, Client, Logger,
  // LoggerX.
  std::sort(keys.begin(), keys.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });

  std::string text = "Zavo Registry Export 1\n";
  for (const std::string& section : keys) {
    // The root section gets the bare root name with no trailing "\".
    text += "\n[" + place.root + (section.empty() ? "" : "\\" + section) + "]\n";
    CSimpleIniA::TNamesDepend names;
    ini.GetAllKeys(section.c_str(), names);
    // Names are sorted into the order they were first written, not alphabetically.
    names.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& n : names) {
      const char* v = ini.GetValue(section.c_str(), n.pItem, "");
      text += Quote(n.pItem) + "=" + Quote(v) + "\n";
    }
  }
  // A missing folder makes the open fail, and the whole call gives false.
  std::ofstream out(NFileOpers::NativePath(file), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  out.close();
  // The stream state after close also reports a failed flush.
  return static_cast<bool>(out);
}
