/*
 * Implements a read-only file over a platform file object. Open checks the state, then that the
 * file exists, then opens it for reading without creation. Every read goes through CheckState,
 * which throws until Open has succeeded. OpenEx accepts only plain encoding and then delegates to
 * Open. The object is reference counted, and the last Release deletes it.
 */
#include <corekit/throwable.h>
#include <hostbridge/zavo_files.h>
#include <oslayer/file_opers.h>
#include <oslayer/system_func.h>

#include "platform_io.h"
#include "trace.h"

namespace {

using hostbridge_internal::ToZavo;
using hostbridge_internal::TraceLine;
using zvlang::CZvString;

template <class... Args>
void Trace(int32_t site, int32_t level, int32_t message, const char16_t* format,
           const Args&... args) {
  TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitReadFile, site, level, message, format,
            args...);
}

}  // namespace

// A null platform file is tolerated here and reported by Open or CheckState.
CZavoReadFile::CZavoReadFile()
    : mRefCount(0), mOpened(false), mFile(hostbridge_internal::NewPlatformFile()) {}

CZavoReadFile::~CZavoReadFile() {
  // The qualified call runs this class's own Close before the platform object is deleted.
  CZavoReadFile::Close();
  delete mFile;
}

int CZavoReadFile::AddRef() const { return NSystemFunc::InterLockedIncrement(&mRefCount); }

int CZavoReadFile::Release() const {
  const int count = NSystemFunc::InterLockedDecrement(&mRefCount);
  if (count == 0) delete this;
  return count;
}

void CZavoReadFile::Open(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  Trace(1, LTDL_INFO, 1250, u"%s|", path);
  if (mOpened) {
    Trace(2, LTDL_ERROR, 1251, u"");
    throw zvio::IOException(CZvString(u"File already opened"));
  }
  if (!mFile) {
    Trace(3, LTDL_ERROR, 1252, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
  // Checking first makes a missing file raise FileNotFoundException, separate from the generic
  // failure when the platform open fails.
  if (!NFileOpers::FileExists(path)) {
    Trace(4, LTDL_ERROR, 1253, u"%s|", path);
    throw zvio::FileNotFoundException(name);
  }
  if (!mFile->Open(path, IFile::MODE_READ, false, 0)) {
    Trace(5, LTDL_ERROR, 1254, u"%s|", path);
    throw zvio::IOException(CZvString(u"Failed to open file"));
  }
  mOpened = true;
}

void CZavoReadFile::OpenEx(const CZvString& name, zvfile::TEncType::T encType) {
  Trace(6, LTDL_INFO, 1255, u"%s|%d|", ToZavo(name), encType);
  // Any encoding other than ZV_PLAIN is refused before Open runs, so the file is never touched.
  if (encType != zvfile::TEncType::ZV_PLAIN) {
    Trace(7, LTDL_ERROR, 1256, u"");
    throw zvio::IOException(CZvString(u"Encrypting files not yet supported"));
  }
  Open(name);
}

void CZavoReadFile::Close() {
  Trace(8, LTDL_INFO, 1257, u"");
  // No folder sync is needed, since reading never creates a file. The flag is reset even when
  // nothing was open.
  if (mOpened && mFile) mFile->Close();
  mOpened = false;
}

void CZavoReadFile::CheckState() const {
  // As in the random-access file, the open flag is checked before the platform pointer.
  if (!mOpened) {
    Trace(9, LTDL_ERROR, 1258, u"");
    throw zvio::IOException(CZvString(u"File not opened"));
  }
  if (!mFile) {
    Trace(10, LTDL_ERROR, 1259, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
}

int CZavoReadFile::Read(char* buffer, int count) {
  CheckState();
  // The platform count is returned as is; a short read is not treated as an error.
  return mFile->Read(buffer, count);
}

// Any nonzero byte reads as true.
bool CZavoReadFile::ReadBoolean() { return ReadInt8() != 0; }

char CZavoReadFile::ReadInt8() {
  CheckState();
  return hostbridge_internal::ReadInt8(*mFile);
}

short CZavoReadFile::ReadInt16() {
  CheckState();
  return hostbridge_internal::ReadInt16(*mFile);
}

int CZavoReadFile::ReadInt32() {
  CheckState();
  return hostbridge_internal::ReadInt32(*mFile);
}

int64_t CZavoReadFile::ReadInt64() {
  CheckState();
  return hostbridge_internal::ReadInt64(*mFile);
}

CZvString CZavoReadFile::ReadUTF8() {
  CheckState();
  return hostbridge_internal::ReadUTF8(*mFile);
}
