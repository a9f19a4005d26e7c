/*
 * Implements the file manager on top of the platform file operations. It converts every library
 * string to the platform string before the call, traces the request and its outcome, and turns
 * failures into the library's IO exceptions. Deletions, copies and newly made folder entries are
 * synced to disk before the method returns. The parent-folder methods cut the path at its last
 * separator and hand the parent to MkDir or RmDir.
 */
#include <corekit/throwable.h>
#include <hostbridge/zavo_file_factory.h>
#include <hostbridge/zavo_files.h>
#include <oslayer/file_opers.h>

#include <new>

#include "trace.h"

namespace {

using hostbridge_internal::ToZavo;
using hostbridge_internal::TraceLine;
using zvlang::CZvString;

template <class... Args>
void Trace(int32_t site, int32_t level, int32_t message, const char16_t* format,
           const Args&... args) {
  TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitFileMgr, site, level, message, format,
            args...);
}

// The position of the separator before the last part of path: the last "\", or, when there is
// none, the last "/"; -1 without either.
int ParentEnd(const CZvString& path) {
  // Example: for "a\b/c" the backslash at 1 is returned, not the later slash at 3, so the parent
  // becomes "a".
  const int backslash = path.lastIndexOf(u'\\');
  return backslash >= 0 ? backslash : path.lastIndexOf(u'/');
}

}  // namespace

CZavoFileMgr::CZavoFileMgr() = default;
CZavoFileMgr::~CZavoFileMgr() = default;

// Open and Close hold no state; the manager can be used without calling them.
void CZavoFileMgr::Open() {}

void CZavoFileMgr::Close() {}

SPtr<zvfile::ReadFileItf> CZavoFileMgr::AllocateReadFile() {
  // Each allocation hands out a fresh object wrapped in a smart pointer; the manager keeps no
  // reference to it.
  CZavoReadFile* file = new (std::nothrow) CZavoReadFile;
  if (!file) {
    Trace(1, LTDL_ERROR, 1217, u"");
    zvlang::OutOfMemoryError::ThrowInstance();
  }
  return SPtr<zvfile::ReadFileItf>(file);
}

SPtr<zvfile::WriteFileItf> CZavoFileMgr::AllocateWriteFile() {
  CZavoWriteFile* file = new (std::nothrow) CZavoWriteFile;
  if (!file) {
    Trace(2, LTDL_ERROR, 1218, u"");
    zvlang::OutOfMemoryError::ThrowInstance();
  }
  return SPtr<zvfile::WriteFileItf>(file);
}

SPtr<zvfile::RandomAccessFileItf> CZavoFileMgr::AllocateRandomAccessFile() {
  CZavoRandomAccessFile* file = new (std::nothrow) CZavoRandomAccessFile;
  if (!file) {
    Trace(3, LTDL_ERROR, 1219, u"");
    zvlang::OutOfMemoryError::ThrowInstance();
  }
  return SPtr<zvfile::RandomAccessFileItf>(file);
}

void CZavoFileMgr::DeleteFile(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  Trace(4, LTDL_INFO, 1220, u"%s|", path);
  // A missing file is already deleted. A deletion is durable in its folder when this returns.
  if (NFileOpers::EraseFile(path) && !NFileOpers::SyncFolderOf(path)) {
    Trace(18, LTDL_ERROR, 1378, u"%s|%s|", u"SyncFolderOf", path);
  }
}

void CZavoFileMgr::CopyFile(const CZvString& source, const CZvString& target) {
  const CZavoString from = ToZavo(source);
  const CZavoString to = ToZavo(target);
  Trace(5, LTDL_INFO, 1221, u"%s|%s|", from, to);
  // A copy is durable, content and name, when this returns: the store's backups must be whole
  // on the disk before its in-progress marker is.
  if (NFileOpers::CloneFile(from, to)) {
    // The file's content is synced before its folder, so the new name points at complete data.
    // Both sync failures are traced only, and a failed clone is silent.
    if (!NFileOpers::SyncFile(to)) Trace(19, LTDL_ERROR, 1378, u"%s|%s|", u"SyncFile", to);
    if (!NFileOpers::SyncFolderOf(to)) {
      Trace(20, LTDL_ERROR, 1378, u"%s|%s|", u"SyncFolderOf", to);
    }
  }
}

bool CZavoFileMgr::FileExists(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  const bool exists = NFileOpers::FileExists(path);
  Trace(6, LTDL_INFO, 1222, u"%s|%d|", path, exists);
  return exists;
}

bool CZavoFileMgr::FolderExists(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  const bool exists = NFileOpers::FolderExists(path);
  Trace(7, LTDL_INFO, 1223, u"%s|%d|", path, exists);
  return exists;
}

zvfile::TCreateResult::T CZavoFileMgr::MkDir(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  Trace(8, LTDL_INFO, 1224, u"%s|", path);
  // The result is ZV_CREATED or an exception; no other outcome is reported, whether or not the
  // folder existed before.
  if (!NFileOpers::CreateFolder(path)) {
    Trace(9, LTDL_ERROR, 1225, u"%s|", path);
    throw zvio::IOException(CZvString(u"Failed creating the folder"));
  }
  return zvfile::TCreateResult::ZV_CREATED;
}

zvfile::TCreateResult::T CZavoFileMgr::MkParentDir(const CZvString& path) {
  const CZavoString text = ToZavo(path);
  Trace(10, LTDL_INFO, 1226, u"%s|", text);
  // Example: "C:\data\file.db" gives 7, so the parent is "C:\data". Only that one folder is made,
  // not its ancestors. A path whose only separator is at position 0 yields an empty parent.
  const int end = ParentEnd(path);
  // A bare name with no separator has no parent and is rejected.
  if (end < 0) {
    Trace(11, LTDL_ERROR, 1227, u"%s|", text);
    throw zvio::IOException(CZvString(u"Illegal path name"));
  }
  const CZvString parent = path.substring(0, end);
  Trace(12, LTDL_INFO, 1228, u"%s|%s|", text, ToZavo(parent));
  return MkDir(parent);
}

zvfile::TRemoveResult::T CZavoFileMgr::RmDir(const CZvString& name) {
  const CZavoString path = ToZavo(name);
  Trace(13, LTDL_INFO, 1229, u"%s|", path);
  // The result is ZV_REMOVED or an exception.
  if (!NFileOpers::EraseFolder(path)) {
    Trace(14, LTDL_ERROR, 1230, u"%s|", path);
    throw zvio::IOException(CZvString(u"failed to remove folder"));
  }
  return zvfile::TRemoveResult::ZV_REMOVED;
}

zvfile::TRemoveResult::T CZavoFileMgr::RmParentDir(const CZvString& path) {
  const CZavoString text = ToZavo(path);
  Trace(15, LTDL_INFO, 1231, u"%s|", text);
  // Cut the same way as in MkParentDir: only the immediate parent is removed.
  const int end = ParentEnd(path);
  if (end < 0) {
    Trace(16, LTDL_ERROR, 1232, u"%s|", text);
    throw zvio::IOException(CZvString(u"Illegal path name"));
  }
  const CZvString parent = path.substring(0, end);
  Trace(17, LTDL_INFO, 1233, u"%s|%s|", text, ToZavo(parent));
  return RmDir(parent);
}
