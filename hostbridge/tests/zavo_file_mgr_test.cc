/*
 * Tests the file manager the host bridge's file factory creates: which managers the factory
 * releases, the reference count of the files it allocates, creating and removing the parent folder
 * of a path, copy, delete and the exists queries. Each test gets a fresh sandbox work folder and a
 * manager created in SetUp and released in TearDown. CLogCapture scopes catch the trace lines each
 * call writes; the tests compare them whole, or only the manager's lines through LinesOf. Z gives
 * a path in the CZavoString form the lines carry, Zv the zvlang string the manager takes.
 */
#include <hostbridge/zavo_file_factory.h>

#include <filesystem>

#include "support/hostbridge_testing.h"

namespace {

using contracts_testing::ReadAll;
using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using hostbridge_testing::Line;
using hostbridge_testing::LinesOf;
using hostbridge_testing::Thrown;
using hostbridge_testing::Z;
using hostbridge_testing::Zv;
namespace fs = std::filesystem;

// Unit numbers passed to Line and LinesOf to match the lines traced by the factory and by the
// manager.
constexpr int32_t kFactory = 401;
constexpr int32_t kMgr = 402;

class FileMgrTest : public testing::Test {
 protected:
  // A fresh manager per test, so no state carries over from one test to the next.
  void SetUp() override { mMgr = mFactory.CreateFileMgr(); }
  // ReleaseFileMgr takes the pointer by reference and clears it; it runs even when a test fails.
  void TearDown() override { mFactory.ReleaseFileMgr(mMgr); }

  Sandbox mBox;
  // Members are built in declaration order, so mWork can read mBox only because mBox is declared
  // first.
  fs::path mWork = mBox.Work();
  CZavoFileFactory mFactory;
  zvfile::FileMgrItf* mMgr = nullptr;
};

// Three cases: a manager of this factory is deleted and the pointer cleared, a foreign manager is
// only cleared, and a null pointer writes exactly one factory line and nothing else.
TEST_F(FileMgrTest, FactoryReleasesItsOwnManagersOnly) {
  zvfile::FileMgrItf* own = mFactory.CreateFileMgr();
  ASSERT_NE(dynamic_cast<CZavoFileMgr*>(own), nullptr);
  mFactory.ReleaseFileMgr(own);  // deleted: AddressSanitizer sees a leak otherwise
  EXPECT_EQ(own, nullptr);

  // A manager of another factory is not deleted here (deleting a stack object would crash),
  // but the caller's pointer is still cleared.
  struct Foreign final : zvfile::FileMgrItf {
    void Open() override {}
    void Close() override {}
    SPtr<zvfile::ReadFileItf> AllocateReadFile() override { return {}; }
    SPtr<zvfile::WriteFileItf> AllocateWriteFile() override { return {}; }
    SPtr<zvfile::RandomAccessFileItf> AllocateRandomAccessFile() override { return {}; }
    void DeleteFile(const zvlang::CZvString&) override {}
    void CopyFile(const zvlang::CZvString&, const zvlang::CZvString&) override {}
    bool FileExists(const zvlang::CZvString&) override { return false; }
    bool FolderExists(const zvlang::CZvString&) override { return false; }
    zvfile::TCreateResult::T MkDir(const zvlang::CZvString&) override { return {}; }
    zvfile::TCreateResult::T MkParentDir(const zvlang::CZvString&) override { return {}; }
    zvfile::TRemoveResult::T RmDir(const zvlang::CZvString&) override { return {}; }
    zvfile::TRemoveResult::T RmParentDir(const zvlang::CZvString&) override { return {}; }
  } foreign;
  zvfile::FileMgrItf* pointer = &foreign;
  mFactory.ReleaseFileMgr(pointer);
  EXPECT_EQ(pointer, nullptr);

  // The capture starts only now, so the single expected line belongs to the null release.
  CLogCapture capture;
  zvfile::FileMgrItf* none = nullptr;
  mFactory.ReleaseFileMgr(none);
  EXPECT_EQ(capture.Lines(), std::vector<SLogLine>{Line(10, kFactory, 2, 1, 1216)});
}

TEST_F(FileMgrTest, AllocatedFilesHoldOneReference) {
  // Each allocation returns a file the SPtr holds alone: one AddRef takes the count to 2 and the
  // Release back to 1, leaving the SPtr's reference to drop at scope end.
  SPtr<zvfile::ReadFileItf> read = mMgr->AllocateReadFile();
  SPtr<zvfile::WriteFileItf> write = mMgr->AllocateWriteFile();
  SPtr<zvfile::RandomAccessFileItf> random = mMgr->AllocateRandomAccessFile();
  ASSERT_TRUE(read && write && random);
  EXPECT_EQ(read->AddRef(), 2);
  EXPECT_EQ(read->Release(), 1);
  EXPECT_EQ(write->AddRef(), 2);
  EXPECT_EQ(write->Release(), 1);
  EXPECT_EQ(random->AddRef(), 2);
  EXPECT_EQ(random->Release(), 1);
}

// The parent is what comes before the last "\", or before the last "/" when there is no "\".
TEST_F(FileMgrTest, MkParentDirCreatesTheFolderBeforeTheLastSeparator) {
  const std::string work = mWork.string();
  struct Case {
    std::string path;
    std::string parent;  // as traced and created
    fs::path created;
  } cases[] = {
      {work + "\\a\\b\\behave_storage.bin", work + "\\a\\b", mWork / "a" / "b"},
      {work + "/c/d/behave_storage.bin", work + "/c/d", mWork / "c" / "d"},
      // A backslash wins over a later slash.
      {work + "/e\\f/g/behave_storage.bin", work + "/e", mWork / "e"},
  };
  // For work+"/e\\f/g/behave_storage.bin" the only backslash is right after "e", so the parent is
  // work+"/e"; only that folder is made, and the final check confirms e/f was not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CLogCapture capture;
    // Neither a nor b exists beforehand, so success shows the parent is made with its ancestors
    // and backslashes act as separators on this platform.
    EXPECT_EQ(mMgr->MkParentDir(Zv(c.path)), zvfile::TCreateResult::ZV_CREATED);
    EXPECT_TRUE(fs::is_directory(c.created));
    const CZavoString path = CZavoString::FromUtf8(c.path);
    const CZavoString parent = CZavoString::FromUtf8(c.parent);
    // Three lines in this order: the path, then the path and its parent, then the parent alone,
    // each field ended by a bar.
    const std::vector<SLogLine> want = {
        Line(10, kMgr, 10, 3, 1226, path + u"|"),
        Line(10, kMgr, 12, 3, 1228, path + u"|" + parent + u"|"),
        Line(10, kMgr, 8, 3, 1224, parent + u"|"),
    };
    EXPECT_EQ(LinesOf(capture, kMgr), want);
  }
  EXPECT_FALSE(fs::exists(mWork / "e" / "f"));
}

// A name with no separator has no parent; each call writes two lines and throws the same text.
TEST_F(FileMgrTest, PathsWithoutSeparatorAreRefused) {
  CLogCapture capture;
  EXPECT_EQ(Thrown([&] { mMgr->MkParentDir(u"behave_storage.bin"); }),
            "com.zavo.io.IOException: Illegal path name");
  EXPECT_EQ(Thrown([&] { mMgr->RmParentDir(u"behave_storage.bin"); }),
            "com.zavo.io.IOException: Illegal path name");
  const std::vector<SLogLine> want = {
      Line(10, kMgr, 10, 3, 1226, u"behave_storage.bin|"),
      Line(10, kMgr, 11, 1, 1227, u"behave_storage.bin|"),
      Line(10, kMgr, 15, 3, 1231, u"behave_storage.bin|"),
      Line(10, kMgr, 16, 1, 1232, u"behave_storage.bin|"),
  };
  EXPECT_EQ(capture.Lines(), want);
}

// Creating a folder under a regular file and removing a folder that still holds entries are the
// two failures; each throws its own text and writes two lines.
TEST_F(FileMgrTest, FolderFailuresThrowWithTheirTexts) {
  WriteAll(mWork / "file", "x");
  fs::create_directories(mWork / "full" / "inner");
  const CZavoString underFile = Z(mWork / "file" / "sub");
  const CZavoString full = Z(mWork / "full");

  CLogCapture capture;
  EXPECT_EQ(Thrown([&] { mMgr->MkDir(Zv(mWork / "file" / "sub")); }),
            "com.zavo.io.IOException: Failed creating the folder");
  // A folder that still holds entries is kept.
  EXPECT_EQ(Thrown([&] { mMgr->RmDir(Zv(mWork / "full")); }),
            "com.zavo.io.IOException: failed to remove folder");
  EXPECT_TRUE(fs::is_directory(mWork / "full" / "inner"));
  const std::vector<SLogLine> want = {
      Line(10, kMgr, 8, 3, 1224, underFile + u"|"),
      Line(10, kMgr, 9, 1, 1225, underFile + u"|"),
      Line(10, kMgr, 13, 3, 1229, full + u"|"),
      Line(10, kMgr, 14, 1, 1230, full + u"|"),
  };
  EXPECT_EQ(capture.Lines(), want);
}

// Only b, the last folder of the parent, is removed; a stays, so the removal does not climb
// further up.
TEST_F(FileMgrTest, RmParentDirRemovesTheEmptyParent) {
  fs::create_directories(mWork / "a" / "b");
  EXPECT_EQ(mMgr->RmParentDir(Zv(mWork.string() + "\\a\\b\\behave_params.bin")),
            zvfile::TRemoveResult::ZV_REMOVED);
  EXPECT_FALSE(fs::exists(mWork / "a" / "b"));
  EXPECT_TRUE(fs::is_directory(mWork / "a"));
}

// A missing source makes neither call throw; each writes just its one line, and the copy makes no
// target.
TEST_F(FileMgrTest, DeleteAndCopyOfMissingFilesDoNothing) {
  const fs::path missing = mWork / "missing.bin";
  const fs::path target = mWork / "copy.bin";
  CLogCapture capture;
  mMgr->DeleteFile(Zv(missing));
  mMgr->CopyFile(Zv(missing), Zv(target));
  EXPECT_FALSE(fs::exists(target));
  const std::vector<SLogLine> want = {
      Line(10, kMgr, 4, 3, 1220, Z(missing) + u"|"),
      Line(10, kMgr, 5, 3, 1221, Z(missing) + u"|" + Z(target) + u"|"),
  };
  EXPECT_EQ(capture.Lines(), want);
}

// The copy overwrites a longer target entirely, so no tail of the older content remains.
TEST_F(FileMgrTest, CopyReplacesTheTargetAndDeleteRemovesTheFile) {
  WriteAll(mWork / "source.bin", "new");
  WriteAll(mWork / "target.bin", "older content");
  mMgr->CopyFile(Zv(mWork / "source.bin"), Zv(mWork / "target.bin"));
  EXPECT_EQ(ReadAll(mWork / "target.bin"), "new");
  mMgr->DeleteFile(Zv(mWork / "source.bin"));
  EXPECT_FALSE(fs::exists(mWork / "source.bin"));
}

// Each query writes the path and its answer as 1 or 0; a file is no folder and a folder is no
// file.
TEST_F(FileMgrTest, ExistsTracesItsAnswer) {
  WriteAll(mWork / "file", "x");
  struct Case {
    fs::path path;
    bool file, folder;
  } cases[] = {
      {mWork / "file", true, false},
      {mWork, false, true},
      {mWork / "missing", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CLogCapture capture;
    EXPECT_EQ(mMgr->FileExists(Zv(c.path)), c.file);
    EXPECT_EQ(mMgr->FolderExists(Zv(c.path)), c.folder);
    const std::vector<SLogLine> want = {
        Line(10, kMgr, 6, 3, 1222, Z(c.path) + (c.file ? u"|1|" : u"|0|")),
        Line(10, kMgr, 7, 3, 1223, Z(c.path) + (c.folder ? u"|1|" : u"|0|")),
    };
    EXPECT_EQ(capture.Lines(), want);
  }
}

}  // namespace
