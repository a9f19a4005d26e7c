// FileServiceTest: a test whose DiskIo factory is a FaultyFileFactory over POSIX files, in a
// folder of its own (a contracts_testing::Sandbox). No fault is planned until a test asks.
#pragma once

#include <contracts_testing/sandbox.h>
#include <diskio/file_globals.h>
#include <gtest/gtest.h>
#include <usagestats_testing/fault_file_service.h>
#include <usagestats_testing/items_file.h>
#include <usagestats_testing/posix_file_service.h>

#include <filesystem>
#include <string>

namespace usagestats_testing {

class FileServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = mSandbox.Work();
    zvfile::FileGlobals::SetFactory(&mFaulty);
  }
  void TearDown() override {
    zvfile::FileGlobals::SetFactory(nullptr);
    EXPECT_EQ(mDisk.LiveManagers(), 0) << "a file manager was not given back";
  }

  const std::filesystem::path& Dir() const { return mDir; }
  // The store's items file, as the manager names it.
  std::filesystem::path ItemsPath() const { return mDir / "behave_storage.bin"; }
  zvlang::CZvString ItemsName() const { return FromUtf8(ItemsPath().string()); }
  zvlang::CZvString Name(const std::string& file) const { return FromUtf8((mDir / file).string()); }

  contracts_testing::Sandbox mSandbox;
  PosixFileFactory mDisk;
  FaultyFileFactory mFaulty{mDisk};
  std::filesystem::path mDir;
};

}  // namespace usagestats_testing
