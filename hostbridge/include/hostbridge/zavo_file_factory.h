// CZavoFileFactory and CZavoFileMgr: the DiskIo file factory and file manager over OsLayer's
// file functions. The facade installs the factory with FileGlobals::SetFactory.
//
//   zvfile::FileMgrItf* files = zvfile::FileGlobals::GetFactory().CreateFileMgr();
//   files->MkParentDir(u"C:\\Zavo\\behave_storage.bin");   // creates "C:\Zavo"
//   zvfile::FileGlobals::GetFactory().ReleaseFileMgr(files);  // files is now null
#pragma once

#include <diskio/file_interfaces.h>
#include <hostbridge/hostbridge_export.h>

// Trace unit 401.
class HOSTBRIDGE_EXPORT CZavoFileFactory : public zvfile::FileFactoryItf {
 public:
  CZavoFileFactory();
  // Never null: an allocation failure throws OutOfMemoryError.
  zvfile::FileMgrItf* CreateFileMgr() override;
  // Deletes a manager made here; any non-null manager pointer ends up null.
  void ReleaseFileMgr(zvfile::FileMgrItf*& manager) override;
  ~CZavoFileFactory() override;
};

// Trace unit 402. Holds nothing: every operation goes straight to NFileOpers. Paths take "\"
// and "/" alike.
class HOSTBRIDGE_EXPORT CZavoFileMgr : public zvfile::FileMgrItf {
 public:
  CZavoFileMgr();
  void Open() override;
  void Close() override;
  // Each gives a new file object holding one reference.
  SPtr<zvfile::ReadFileItf> AllocateReadFile() override;
  SPtr<zvfile::WriteFileItf> AllocateWriteFile() override;
  SPtr<zvfile::RandomAccessFileItf> AllocateRandomAccessFile() override;
  // A missing file is no failure: nothing is thrown.
  void DeleteFile(const zvlang::CZvString& name) override;
  void CopyFile(const zvlang::CZvString& source, const zvlang::CZvString& target) override;
  bool FileExists(const zvlang::CZvString& name) override;
  bool FolderExists(const zvlang::CZvString& name) override;
  // IOException "Failed creating the folder".
  zvfile::TCreateResult::T MkDir(const zvlang::CZvString& name) override;
  // Creates the folder before the last "\" (or, without one, the last "/"); IOException
  // "Illegal path name" for a path without separator.
  zvfile::TCreateResult::T MkParentDir(const zvlang::CZvString& path) override;
  // Removes an empty folder; IOException "failed to remove folder".
  zvfile::TRemoveResult::T RmDir(const zvlang::CZvString& name) override;
  zvfile::TRemoveResult::T RmParentDir(const zvlang::CZvString& path) override;
  ~CZavoFileMgr() override;
};
