// Typed reads over an OsLayer IFile, shared by the read and the random-access file. A read
// that the file cannot complete leaves the value the platform gave (0, or an empty string).
#pragma once

#include <oslayer/class_factory.h>

#include "trace.h"

namespace hostbridge_internal {

inline IFile* NewPlatformFile() {
  return static_cast<IFile*>(CClassFactory::GetInterface(IT_FILE));
}

inline char ReadInt8(IFile& file) {
  int8_t value = 0;
  file.ReadInt8(value);
  return static_cast<char>(value);
}

inline short ReadInt16(IFile& file) {
  int16_t value = 0;
  file.ReadInt16(value);
  return value;
}

inline int ReadInt32(IFile& file) {
  int32_t value = 0;
  file.ReadInt32(value);
  return value;
}

inline int64_t ReadInt64(IFile& file) {
  int64_t value = 0;
  file.ReadInt64(value);
  return value;
}

inline zvlang::CZvString ReadUTF8(IFile& file) {
  CZavoString value;
  file.ReadUTF8(value);
  return ToZv(value);
}

}  // namespace hostbridge_internal
