/*
 * Tests the process-wide file factory registry. SetFactory installs a pointer, or uninstalls with
 * null, and GetFactory returns the installed factory by reference or throws IllegalStateException
 * when none is installed. FakeFactory counts creations and releases, so the tests can check that
 * calls reach the installed object. A threaded test alternates two factories under concurrent
 * reads. Separately, the enum values are pinned.
 */
#include <corekit/throwable.h>
#include <diskio/diskio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace zvfile;

// A factory that counts what it is asked for; its managers do nothing.
class FakeMgr final : public FileMgrItf {
 public:
  // Every method does nothing and returns an empty pointer, false or a success code.
  void Open() override {}
  void Close() override {}
  SPtr<ReadFileItf> AllocateReadFile() override { return SPtr<ReadFileItf>(); }
  SPtr<WriteFileItf> AllocateWriteFile() override { return SPtr<WriteFileItf>(); }
  SPtr<RandomAccessFileItf> AllocateRandomAccessFile() override {
    return SPtr<RandomAccessFileItf>();
  }
  void DeleteFile(const CZvString&) override {}
  void CopyFile(const CZvString&, const CZvString&) override {}
  bool FileExists(const CZvString&) override { return false; }
  bool FolderExists(const CZvString&) override { return false; }
  TCreateResult::T MkDir(const CZvString&) override { return TCreateResult::ZV_CREATED; }
  TCreateResult::T MkParentDir(const CZvString&) override { return TCreateResult::ZV_CREATED; }
  TRemoveResult::T RmDir(const CZvString&) override { return TRemoveResult::ZV_REMOVED; }
  TRemoveResult::T RmParentDir(const CZvString&) override { return TRemoveResult::ZV_REMOVED; }
};

class FakeFactory final : public FileFactoryItf {
 public:
  FileMgrItf* CreateFileMgr() override {
    ++created;
    return new FakeMgr;
  }
  void ReleaseFileMgr(FileMgrItf*& manager) override {
    delete manager;
    manager = nullptr;
    ++released;
  }
  int created = 0, released = 0;
};

TEST(FileGlobalsTest, EmptyRegistryThrowsIllegalState) {
  // Cleared first, so the result does not depend on a factory left by another test.
  FileGlobals::SetFactory(nullptr);
  try {
    FileGlobals::GetFactory();
    // Reached only when GetFactory returned instead of throwing.
    FAIL() << "no exception";
  } catch (const zvlang::IllegalStateException& e) {
    EXPECT_TRUE(e.getMessage() == CZvString(u"No file factory installed"));
    EXPECT_TRUE(static_cast<const zvlang::Throwable&>(e).GetFullName() ==
                CZvString(u"com.zavo.lang.IllegalStateException"));
  }
}

TEST(FileGlobalsTest, InstalledFactoryIsTheOneGiven) {
  FakeFactory factory;
  FileGlobals::SetFactory(&factory);
  // The registry gives back the installed object itself, not a copy.
  EXPECT_EQ(&FileGlobals::GetFactory(), &factory);
  FileMgrItf* manager = FileGlobals::GetFactory().CreateFileMgr();
  ASSERT_NE(manager, nullptr);
  FileGlobals::GetFactory().ReleaseFileMgr(manager);
  EXPECT_EQ(manager, nullptr);
  EXPECT_EQ(factory.created, 1);
  EXPECT_EQ(factory.released, 1);
  FileGlobals::SetFactory(nullptr);  // uninstalls
  EXPECT_THROW(FileGlobals::GetFactory(), zvlang::IllegalStateException);
}

// The host installs its factory once, but the engine's threads read the registry at any time:
// a reader sees one of the factories installed, never a torn pointer (ThreadSanitizer watches).
TEST(FileGlobalsTest, ReadersOnSeveralThreadsSeeAnInstalledFactory) {
  FakeFactory first, second;
  FileGlobals::SetFactory(&first);
  std::atomic<bool> stop{false};
  std::atomic<int> strays{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        FileFactoryItf* seen = &FileGlobals::GetFactory();
        if (seen != &first && seen != &second) ++strays;
      }
    });
  }
  // Even i installs second and odd i installs first, so the last write (i = 1999) leaves first
  // installed.
  for (int i = 0; i < 2000; ++i) FileGlobals::SetFactory(i % 2 ? &first : &second);
  stop = true;
  for (std::thread& reader : readers) reader.join();
  // Cleared only after the readers are joined, because GetFactory throws while no factory is
  // installed.
  FileGlobals::SetFactory(nullptr);
  EXPECT_EQ(strays, 0);
}

TEST(FileTypesTest, Values) {
  // Pinned because callers may pass these values as plain ints.
  EXPECT_EQ(TEncType::ZV_PLAIN, 0);
  EXPECT_EQ(TOpenPos::ZV_START, 0);
  EXPECT_EQ(TOpenPos::ZV_END, 1);
  EXPECT_EQ(TOpenMode::ZV_MUST_EXIST, 0);
  EXPECT_EQ(TOpenMode::ZV_OPEN_OR_CREATE, 1);
  EXPECT_EQ(TOpenMode::ZV_CREATE_NEW, 2);
  EXPECT_EQ(TCreateResult::ZV_CREATED, 0);
  EXPECT_EQ(TRemoveResult::ZV_REMOVED, 0);
}

}  // namespace
