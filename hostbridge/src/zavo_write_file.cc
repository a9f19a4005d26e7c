/*
 * Writes a file through a platform file object held for the whole life of a reference-counted
 * writer. Open, OpenEx, OpenEx2, Replace and ReplaceEx each open that object for writing once, and
 * they remember whether the call created the file. The Write methods check that the file is open
 * and throw IOException when the platform write fails. Close flushes and closes the file, and it
 * syncs the containing folder only for a file this writer created. The destructor calls Close
 * before it frees the platform object.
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

// Fixes the module and the write-file unit, so each call site passes only its site number, level,
// message number and format fields.
template <class... Args>
void Trace(int32_t site, int32_t level, int32_t message, const char16_t* format,
           const Args&... args) {
  TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitWriteFile, site, level, message, format,
            args...);
}

}  // namespace

// The count starts at zero, so the owner's first AddRef makes it one. mFile can be null when the
// platform gives no file object; Open, Replace and CheckState then throw "No file ponter" instead
// of using it.
CZavoWriteFile::CZavoWriteFile()
    : mRefCount(0), mOpened(false), mFile(hostbridge_internal::NewPlatformFile()) {}

CZavoWriteFile::~CZavoWriteFile() {
  // The qualified call runs this class's Close without virtual dispatch. Close has to run before
  // the delete, because it flushes and syncs through mFile.
  CZavoWriteFile::Close();
  delete mFile;
}

int CZavoWriteFile::AddRef() const { return NSystemFunc::InterLockedIncrement(&mRefCount); }

// The count is returned from a local variable, so nothing touches members after delete. For
// example, after two AddRef calls the second Release returns 0 and destroys the object.
int CZavoWriteFile::Release() const {
  const int count = NSystemFunc::InterLockedDecrement(&mRefCount);
  if (count == 0) delete this;
  return count;
}

void CZavoWriteFile::Open(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  Trace(1, LTDL_INFO, 1357, u"%s|", path);
  if (mOpened) {
    Trace(2, LTDL_ERROR, 1358, u"");
    throw zvio::IOException(CZvString(u"File already opened"));
  }
  if (!mFile) {
    Trace(3, LTDL_ERROR, 1359, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
  // An existing file keeps its content and is written from its start.
  const bool create = !NFileOpers::FileExists(path);
  Trace(4, LTDL_INFO, 1360, u"%d|", create);
  // Passing create only for a missing file lets the platform create it. An existing file is opened
  // without that flag.
  if (!mFile->Open(path, IFile::MODE_WRITE, create, 0)) {
    Trace(5, LTDL_ERROR, 1361, u"%s|", path);
    throw zvio::IOException(CZvString(u"Failed to open file"));
  }
  mOpened = true;
  // Only a file made by this call leaves a path behind, so Close syncs its folder to make the new
  // name durable. An existing file's folder entry does not change.
  mCreatedPath = create ? path : CZavoString();
}

void CZavoWriteFile::OpenEx(const CZvString& name, zvfile::TEncType::T encType) {
  Trace(6, LTDL_INFO, 1362, u"%s|%d|", ToZavo(name), encType);
  // OpenEx always writes from the start of the file.
  OpenEx2(name, encType, zvfile::TOpenPos::ZV_START);
}

void CZavoWriteFile::OpenEx2(const CZvString& name, zvfile::TEncType::T encType,
                             zvfile::TOpenPos::T openPos) {
  Trace(7, LTDL_INFO, 1363, u"%s|%d|%d|", ToZavo(name), encType, openPos);
  if (encType != zvfile::TEncType::ZV_PLAIN) {
    Trace(8, LTDL_ERROR, 1364, u"");
    throw zvio::IOException(CZvString(u"Encrypting files not yet supported"));
  }
  Open(name);
  // The seek runs after Open has set mOpened. If the seek fails, CheckWritten throws while the
  // file stays open, and Close or the destructor closes it.
  if (openPos == zvfile::TOpenPos::ZV_END) CheckWritten(mFile->SeekToEnd(), u"SeekToEnd");
}

void CZavoWriteFile::Replace(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  Trace(9, LTDL_INFO, 1365, u"%s|", path);
  if (mOpened) {
    Trace(10, LTDL_ERROR, 1366, u"");
    throw zvio::IOException(CZvString(u"File already opened"));
  }
  if (!mFile) {
    Trace(11, LTDL_ERROR, 1367, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
  // Existence has to be checked before Open, because Open is given create=true and the file exists
  // in any case afterwards.
  const bool existed = NFileOpers::FileExists(path);
  if (!mFile->Open(path, IFile::MODE_WRITE, true, 0)) {
    Trace(12, LTDL_ERROR, 1368, u"%s|", path);
    throw zvio::IOException(CZvString(u"Failed to open file"));
  }
  mOpened = true;
  mCreatedPath = existed ? CZavoString() : path;
}

void CZavoWriteFile::ReplaceEx(const CZvString& name, zvfile::TEncType::T encType) {
  Trace(13, LTDL_INFO, 1369, u"%s|%d|", ToZavo(name), encType);
  if (encType != zvfile::TEncType::ZV_PLAIN) {
    Trace(14, LTDL_ERROR, 1370, u"");
    throw zvio::IOException(CZvString(u"Encrypting files not yet supported"));
  }
  Replace(name);
}

// The item store's recovery rests on the order of its writes reaching the disk: each file is
// durable when it is closed, before the store goes on. A failed sync is traced; the file itself
// was written.
void CZavoWriteFile::Close() {
  Trace(15, LTDL_INFO, 1371, u"");
  // Close is repeatable: when the file is not open, it only traces and resets the state. Flush
  // runs while the handle is still open. Its failure is traced after Close, so the file is closed
  // either way.
  if (mOpened && mFile) {
    const bool synced = mFile->Flush();
    mFile->Close();
    if (!synced) Trace(19, LTDL_ERROR, 1378, u"%s|", u"Flush");
    if (!mCreatedPath.IsEmpty() && !NFileOpers::SyncFolderOf(mCreatedPath)) {
      Trace(20, LTDL_ERROR, 1378, u"%s|%s|", u"SyncFolderOf", mCreatedPath);
    }
  }
  mCreatedPath = CZavoString();
  mOpened = false;
}

// Every Write method calls this first, so writing to an unopened file throws before the platform
// object is used.
void CZavoWriteFile::CheckState() const {
  if (!mOpened) {
    Trace(16, LTDL_ERROR, 1372, u"");
    throw zvio::IOException(CZvString(u"File not opened"));
  }
  if (!mFile) {
    Trace(17, LTDL_ERROR, 1373, u"");
    throw zvio::IOException(CZvString(u"No file ponter"));
  }
}

void CZavoWriteFile::CheckWritten(bool written, const char16_t* operation) const {
  if (!written) {
    Trace(18, LTDL_ERROR, 1375, u"%s|", operation);
    throw zvio::IOException(CZvString(u"Failed writing to file"));
  }
}

void CZavoWriteFile::Write(const char* data, int count) {
  CheckState();
  CheckWritten(mFile->Write(data, count), u"Write");
}

// A boolean takes one byte, 1 or 0.
void CZavoWriteFile::WriteBoolean(bool value) { WriteInt8(value ? 1 : 0); }

void CZavoWriteFile::WriteInt8(char value) {
  CheckState();
  CheckWritten(mFile->WriteInt8(static_cast<int8_t>(value)), u"WriteInt8");
}

void CZavoWriteFile::WriteInt16(short value) {
  CheckState();
  CheckWritten(mFile->WriteInt16(value), u"WriteInt16");
}

void CZavoWriteFile::WriteInt32(int value) {
  CheckState();
  CheckWritten(mFile->WriteInt32(value), u"WriteInt32");
}

void CZavoWriteFile::WriteInt64(int64_t value) {
  CheckState();
  CheckWritten(mFile->WriteInt64(value), u"WriteInt64");
}

void CZavoWriteFile::WriteUTF8(const CZvString& value) {
  CheckState();
  // The string is converted to the platform string type before it is handed to the platform
  // writer.
  CheckWritten(mFile->WriteUTF8(ToZavo(value)), u"WriteUTF8");
}
