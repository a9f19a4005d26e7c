// The INI files behind ISectionFile and the settings store: SimpleIni over UTF-8 text.
#pragma once

// Text is kept as UTF-8 bytes; no wide variant of SimpleIni is used.
#define SI_NO_CONVERSION
// Debian splits the template definitions off behind SI_IMPLEMENTATION; instantiating them here
// keeps OsLayer free of the ICU libraries that libsimpleini.so pulls in.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <string>

namespace oslayer_internal {

// Reads path into ini; a missing file gives an empty ini. False when the file exists but
// cannot be read.
bool LoadIni(CSimpleIniA& ini, const std::string& path);
// Saves through a temporary file renamed over path, creating the folder when missing. An entry
// whose name or value the file cannot carry (IniCanCarryName, IniCanCarry) is left out: it can
// only come from a damaged or foreign file, and written back it would read as other keys and
// sections, or swallow the entries after it (the one being written among them).
bool SaveIni(CSimpleIniA& ini, const std::string& path);
void PrepareIni(CSimpleIniA& ini);
// False for a value the file cannot carry: one holding a NUL (the text would end there); a
// multi-line value with a line that reads as the end tag ("END_OF_TEXT" in any case, blanks
// after it), which would end the value early and let the rest be read as keys and sections; a
// one-line value that begins with "<<<", which would read back as the start of a multi-line
// value and swallow the lines after it.
bool IniCanCarry(const std::string& value);
// False for a key name the file cannot carry: empty; holding CR, LF, NUL or "="; beginning with
// what opens a section or a comment ("[", ";", "#"), with a byte order mark (dropped at the
// start of a file) or a blank; ending with a blank.
bool IniCanCarryName(const std::string& name);

}  // namespace oslayer_internal
