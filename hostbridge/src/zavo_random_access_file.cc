/*
 * Implements a random-access file over a platform file object that always opens read-write. Open
 * or Replace must succeed before any read, write, seek or size call; CheckState enforces this with
 * an IO exception. Each write is flushed at once, and a write failure becomes an exception through
 * CheckWritten. A file that did not exist before opening has its path kept, so Close can sync its
 * folder. The object is reference counted, and the last Release deletes it.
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
  TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitRandomAccessFile, site, level, message,
            format, args...);
}

}  // namespace

// The platform file may be null here; Open, Replace and CheckState check for that instead of the
// constructor.
CZavoRandomAccessFile::CZavoRandomAccessFile()
    : mRefCount(0), mOpened(false), mFile(hostbridge_internal::NewPlatformFile()) {}

CZavoRandomAccessFile::~CZavoRandomAccessFile() {
  // The qualified call runs this class's Close directly, which releases the handle and syncs a new
  // file's folder before the platform object is deleted.
  CZavoRandomAccessFile::Close();
  delete mFile;
}

int CZavoRandomAccessFile::AddRef() const { return NSystemFunc::InterLockedIncrement(&mRefCount); }

int CZavoRandomAccessFile::Release() const {
  const int count = NSystemFunc::InterLockedDecrement(&mRefCount);
  if (count == 0) delete this;
  return count;
}

void CZavoRandomAccessFile::Open(const CZvString& name, zvfile::TOpenMode::T openMode) {
  const CZavoString path = ToZavo(name);
  Trace(1, LTDL_INFO, 1238, u"%s|%d|", path, openMode);
  if (mOpened) {
    Trace(2, LTDL_ERROR, 1239, u"");
    throw zvio::IOException(CZvString(u"File already opened"));
  }
  if (!mFile) {
    Trace(3, LTDL_ERROR, 1240, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
  // Mode ZV_MUST_EXIST requires an existing file and never creates one. ZV_OPEN_OR_CREATE creates
  // only when none exists. Any other mode passes create as true.
  bool create = true;
  if (openMode == zvfile::TOpenMode::ZV_MUST_EXIST) {
    if (!NFileOpers::FileExists(path)) {
      Trace(4, LTDL_ERROR, 1241, u"%s|", path);
      throw zvio::FileNotFoundException(name);
    }
    create = false;
  } else if (openMode == zvfile::TOpenMode::ZV_OPEN_OR_CREATE) {
    create = !NFileOpers::FileExists(path);
  }
  // When create is false the file exists by the checks above, so no second lookup is needed.
  // Example: ZV_OPEN_OR_CREATE on a missing file gives create true and existed false.
  const bool existed = !create || NFileOpers::FileExists(path);
  if (!mFile->Open(path, IFile::MODE_READ_WRITE, create, 0)) {
    Trace(5, LTDL_ERROR, 1242, u"%s|", path);
    throw zvio::IOException(CZvString(u"Failed to open file"));
  }
  mOpened = true;
  // In that example the path is kept, and Close syncs the folder so the new name survives; an
  // existing file leaves it empty and its folder is not synced.
  mCreatedPath = existed ? CZavoString() : path;
}

void CZavoRandomAccessFile::Replace(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  Trace(6, LTDL_INFO, 1243, u"%s|", path);
  if (mOpened) {
    Trace(7, LTDL_ERROR, 1244, u"");
    throw zvio::IOException(CZvString(u"File already opened"));
  }
  if (!mFile) {
    Trace(8, LTDL_ERROR, 1245, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
  // A new empty file, open for reading as well as writing, as every random-access file is.
  const bool existed = NFileOpers::FileExists(path);
  if (!mFile->Open(path, IFile::MODE_READ_WRITE, true, 0)) {
    Trace(9, LTDL_ERROR, 1246, u"%s|", path);
    throw zvio::IOException(CZvString(u"Failed to open file"));
  }
  mOpened = true;
  mCreatedPath = existed ? CZavoString() : path;
}

void CZavoRandomAccessFile::Close() {
  // Close may be called when nothing is open; it then only traces and resets the state.
  Trace(10, LTDL_INFO, 1247, u"");
  if (mOpened && mFile) {
    mFile->Close();  // every write was flushed already
    // A failed folder sync is traced, not thrown, because Close also runs from the destructor.
    if (!mCreatedPath.IsEmpty() && !NFileOpers::SyncFolderOf(mCreatedPath)) {
      Trace(14, LTDL_ERROR, 1378, u"%s|%s|", u"SyncFolderOf", mCreatedPath);
    }
  }
  // Cleared so a later Open of an existing file does not inherit a stale path.
  mCreatedPath = CZavoString();
  mOpened = false;
}

void CZavoRandomAccessFile::CheckState() const {
  // The open flag is tested first, so an unopened file reports "File not opened" even when the
  // platform object is also missing.
  if (!mOpened) {
    Trace(11, LTDL_ERROR, 1248, u"");
    throw zvio::IOException(CZvString(u"File not opened"));
  }
  if (!mFile) {
    Trace(12, LTDL_ERROR, 1249, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
}

void CZavoRandomAccessFile::CheckWritten(bool written, const char16_t* operation) const {
  // The operation name goes only into the trace; every caller, Seek included, gets the same
  // "Failed writing to file" message.
  if (!written) {
    Trace(13, LTDL_ERROR, 1376, u"%s|", operation);
    throw zvio::IOException(CZvString(u"Failed writing to file"));
  }
}

int CZavoRandomAccessFile::Read(char* buffer, int count) {
  CheckState();
  // Returns whatever count the platform read gives, with no check for a short read.
  return mFile->Read(buffer, count);
}

// Any nonzero byte reads as true.
bool CZavoRandomAccessFile::ReadBoolean() { return ReadInt8() != 0; }

char CZavoRandomAccessFile::ReadInt8() {
  CheckState();
  return hostbridge_internal::ReadInt8(*mFile);
}

short CZavoRandomAccessFile::ReadInt16() {
  CheckState();
  return hostbridge_internal::ReadInt16(*mFile);
}

int CZavoRandomAccessFile::ReadInt32() {
  CheckState();
  return hostbridge_internal::ReadInt32(*mFile);
}

int64_t CZavoRandomAccessFile::ReadInt64() {
  CheckState();
  return hostbridge_internal::ReadInt64(*mFile);
}

CZvString CZavoRandomAccessFile::ReadUTF8() {
  CheckState();
  return hostbridge_internal::ReadUTF8(*mFile);
}

void CZavoRandomAccessFile::Write(const char* data, int count) {
  CheckState();
  // Flushing after every write keeps data on disk as each call returns, which lets Close skip a
  // flush.
  CheckWritten(mFile->Write(data, count) && mFile->Flush(), u"Write");
}

// True is stored as 1 and false as 0.
void CZavoRandomAccessFile::WriteBoolean(bool value) { WriteInt8(value ? 1 : 0); }

void CZavoRandomAccessFile::WriteInt8(char value) {
  CheckState();
  CheckWritten(mFile->WriteInt8(static_cast<int8_t>(value)) && mFile->Flush(), u"WriteInt8");
}

void CZavoRandomAccessFile::WriteInt16(short value) {
  CheckState();
  CheckWritten(mFile->WriteInt16(value) && mFile->Flush(), u"WriteInt16");
}

void CZavoRandomAccessFile::WriteInt32(int value) {
  CheckState();
  CheckWritten(mFile->WriteInt32(value) && mFile->Flush(), u"WriteInt32");
}

void CZavoRandomAccessFile::WriteInt64(int64_t value) {
  CheckState();
  CheckWritten(mFile->WriteInt64(value) && mFile->Flush(), u"WriteInt64");
}

void CZavoRandomAccessFile::WriteUTF8(const CZvString& value) {
  CheckState();
  CheckWritten(mFile->WriteUTF8(ToZavo(value)) && mFile->Flush(), u"WriteUTF8");
}

int CZavoRandomAccessFile::GetFilePointer() {
  CheckState();
  return mFile->GetPosition();
}

void CZavoRandomAccessFile::Seek(int position) {
  CheckState();
  // A failed seek raises an exception, while GetFilePointer and GetSize pass the platform values
  // through unchecked.
  CheckWritten(mFile->Seek(position), u"Seek");
}

int CZavoRandomAccessFile::GetSize() {
  CheckState();
  return mFile->GetSize();
}

void CZavoRandomAccessFile::SetSize(int size) {
  CheckState();
  // Resizing is flushed like a write, so the new length is durable when this returns.
  CheckWritten(mFile->SetSize(size) && mFile->Flush(), u"SetSize");
}
