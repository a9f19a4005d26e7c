// TestFiles: a fresh folder of the test's own below TMPDIR, with POSIX file services installed
// into DiskIo for its lifetime.
#pragma once

#include <corekit/string.h>
#include <usagestats_testing/posix_file_service.h>

#include <filesystem>

namespace usagestats_testing {

class TestFiles {
 public:
  TestFiles();
  ~TestFiles();
  TestFiles(const TestFiles&) = delete;
  TestFiles& operator=(const TestFiles&) = delete;

  const std::filesystem::path& Folder() const { return mFolder; }
  // The folder with a separator at the end, as the behaviour manager takes it.
  zvlang::CZvString DirPrefix() const;
  // Removes every file of the folder.
  void Clear();

 private:
  std::filesystem::path mFolder;
  PosixFileFactory mFactory;
};

}  // namespace usagestats_testing
