/*
 * Gives each test its own empty folder and makes it the home of the file factory. The folder is
 * TMPDIR if set and non-empty, otherwise the system temp directory, followed by suite.test when a
 * test is running, then "files". It is wiped and recreated on construction, and the destructor
 * uninstalls the factory.
 */
#include <diskio/file_globals.h>
#include <gtest/gtest.h>
#include <usagestats_testing/test_files.h>

#include <cstdlib>
#include <string>

namespace usagestats_testing {

TestFiles::TestFiles() {
  const char* tmp = std::getenv("TMPDIR");
  mFolder = tmp != nullptr && *tmp != '\0' ? tmp : std::filesystem::temp_directory_path();
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    mFolder /= std::string(info->test_suite_name()) + "." + info->name();
  }
  mFolder /= "files";
  // Wiping first removes anything left by an earlier run of the same test.
  std::filesystem::remove_all(mFolder);
  std::filesystem::create_directories(mFolder);
  zvfile::FileGlobals::SetFactory(&mFactory);
}

TestFiles::~TestFiles() { zvfile::FileGlobals::SetFactory(nullptr); }

zvlang::CZvString TestFiles::DirPrefix() const {
  // Appending an empty component adds a trailing separator, so a file name can be concatenated
  // directly onto the prefix.
  const std::u16string path = (mFolder / "").u16string();
  return zvlang::CZvString(path.c_str(), static_cast<int>(path.size()));
}

void TestFiles::Clear() {
  // Removes everything inside the folder but keeps the folder itself.
  for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
    std::filesystem::remove_all(entry.path());
  }
}

}  // namespace usagestats_testing
