// PosixFileFactory: DiskIo file services over POSIX files, for the usage statistics' tests and
// benchmarks. Typed values are stored as OsLayer's IT_FILE stores them (docs/file-formats.md):
// little-endian integers, utf8 := count:int32 bytes. The host bridge's own services, built over
// IT_FILE, must write the same bytes: the golden files of usagestats/tests/golden pin them.
//
// Behaviour follows the host bridge's services where the store depends on it: a typed read
// that cannot be completed gives 0 (an empty string) and leaves the position where it was;
// DeleteFile and CopyFile of a missing file do nothing. Stricter where that helps tests: a
// failed write or copy raises zvio::IOException.
#pragma once

#include <diskio/file_interfaces.h>

#include <atomic>

namespace usagestats_testing {

class PosixFileFactory final : public zvfile::FileFactoryItf {
 public:
  zvfile::FileMgrItf* CreateFileMgr() override;
  void ReleaseFileMgr(zvfile::FileMgrItf*& manager) override;

  // Managers created and not yet released.
  int LiveManagers() const { return mLive; }

 private:
  std::atomic<int> mLive{0};
};

}  // namespace usagestats_testing
