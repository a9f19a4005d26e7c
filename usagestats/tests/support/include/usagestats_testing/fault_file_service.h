// FaultyFileFactory: forwards every DiskIo call to another factory, counting the file
// operations (every call on a file manager or an open file, except AddRef and Release), and
// breaks the Nth one: it throws zvio::IOException instead of making it (FailAt), or ends the
// process with _exit(kCrashExitCode) just before it (CrashAt, used in a child process: see
// crash_points.h).
//
//   PosixFileFactory disk;
//   FaultyFileFactory faulty(disk);
//   zvfile::FileGlobals::SetFactory(&faulty);
//   faulty.FailAt(3);            // the third operation from now throws
#pragma once

#include <diskio/file_interfaces.h>

#include <cstdint>
#include <string>
#include <vector>

namespace usagestats_testing {

constexpr int kCrashExitCode = 86;

class FaultyFileFactory final : public zvfile::FileFactoryItf {
 public:
  explicit FaultyFileFactory(zvfile::FileFactoryItf& inner);
  ~FaultyFileFactory() override;

  zvfile::FileMgrItf* CreateFileMgr() override;
  void ReleaseFileMgr(zvfile::FileMgrItf*& manager) override;

  // Counts from 0 again, with no fault planned and an empty log.
  void Reset();
  // The nth operation from the last Reset (1-based) throws zvio::IOException, or, when
  // unexpected, zvlang::IllegalStateException; 0 plans none.
  void FailAt(int64_t n, bool unexpected = false);
  // The process ends just before the nth operation; 0 plans none.
  void CrashAt(int64_t n);
  // DeleteFile of a name ending in suffix does nothing, as a delete that fails silently.
  void IgnoreDeletesOf(const std::string& suffix);
  void ClearIgnoredDeletes() { mIgnoredDeletes.clear(); }

  int64_t Operations() const;
  // One line per operation since the last Reset, "CopyFile x.meta x.meta.back" and the like,
  // with paths shortened to their file names.
  const std::vector<std::string>& Log() const;

  // Called by the wrappers before each operation.
  void Step(const char* what, const zvlang::CZvString* a = nullptr,
            const zvlang::CZvString* b = nullptr);
  bool DeleteIgnored(const zvlang::CZvString& name) const;

 private:
  zvfile::FileFactoryItf& mInner;
  int64_t mOps = 0;
  int64_t mFailAt = 0;
  bool mFailUnexpected = false;
  int64_t mCrashAt = 0;
  std::vector<std::string> mLog;
  std::vector<std::string> mIgnoredDeletes;
};

// A name's UTF-8 text.
std::string Utf8(const zvlang::CZvString& text);

}  // namespace usagestats_testing
