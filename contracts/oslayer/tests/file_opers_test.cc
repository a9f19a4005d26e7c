/*
 * Tests NFileOpers against real folders. Each test builds a Sandbox, takes its Root, Home and Work
 * folders, and sets or unsets environment variables through it before calling the functions.
 * Expectations compare returned paths as UTF-8 text and check the disk directly with
 * std::filesystem.
 */
#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <oslayer/file_opers.h>

namespace {

using contracts_testing::Sandbox;
namespace fs = std::filesystem;

// Converts a std::filesystem path into the CZavoString that every NFileOpers call takes.
CZavoString Z(const fs::path& p) { return CZavoString(p.string().c_str()); }

TEST(FileOpersTest, InstallPathComesFromZavoHomeAndIsCreated) {
  Sandbox box;
  box.Set("ZAVO_HOME", box.Root() / "fresh" / "zavo");
  EXPECT_EQ(NFileOpers::GetInstallPath().ToUtf8(), (box.Root() / "fresh" / "zavo").string());
  // GetInstallPath creates the folder, even when its parent "fresh" did not exist.
  EXPECT_TRUE(fs::is_directory(box.Root() / "fresh" / "zavo"));
}

TEST(FileOpersTest, InstallPathFallsBackToXdgDataHome) {
  Sandbox box;
  box.Unset("ZAVO_HOME");
  // This expects the Sandbox to point XDG_DATA_HOME at Root()/data; with that unset too,
  // HOME/.local/share is used.
  EXPECT_EQ(NFileOpers::GetInstallPath().ToUtf8(), (box.Root() / "data" / "zavo").string());
  box.Unset("XDG_DATA_HOME");
  box.Set("HOME", box.Root() / "user");
  EXPECT_EQ(NFileOpers::GetInstallPath().ToUtf8(),
            (box.Root() / "user" / ".local" / "share" / "zavo").string());
}

TEST(FileOpersTest, FullPathAndCombinedPathNameOneFile) {
  Sandbox box;
  const CZavoString full = NFileOpers::GetFullPath(u"REGISTRY.TXT");
  EXPECT_EQ(full, NFileOpers::CombinePath(NFileOpers::GetInstallPath(), u"REGISTRY.TXT"));
  // A relative name joins onto the install path, which the Sandbox's Home is expected to be.
  EXPECT_EQ(full.ToUtf8(), (box.Home() / "REGISTRY.TXT").string());
  // The callers' backslash forms land on the same file.
  EXPECT_EQ(NFileOpers::CombinePath(NFileOpers::GetInstallPath() + u"\\", u"\\REGISTRY.TXT"), full);
  EXPECT_EQ(NFileOpers::GetFullPath(u"Logs\\a.log").ToUtf8(), (box.Home() / "Logs/a.log").string());
  // A leading separator keeps the path absolute; it is not joined to the install path.
  EXPECT_EQ(NFileOpers::GetFullPath(u"/abs/x").ToUtf8(), "/abs/x");
}

TEST(FileOpersTest, BackslashesReachTheFileSystemAsSeparators) {
  Sandbox box;
  const CZavoString folder = Z(box.Work()) + u"\\sub\\deeper";
  EXPECT_TRUE(NFileOpers::CreateFolder(folder));
  EXPECT_TRUE(fs::is_directory(box.Work() / "sub" / "deeper"));
  EXPECT_TRUE(NFileOpers::FolderExists(folder));
  // create_directories does nothing on an existing folder, and the result comes from is_directory.
  EXPECT_TRUE(NFileOpers::CreateFolder(folder));  // exists already
}

// The target is written over in place: whatever it held before, it ends up exactly as the source.
TEST(FileOpersTest, CloneFileReplacesWhateverTheTargetHeld) {
  Sandbox box;
  const fs::path source = box.Work() / "source", target = box.Work() / "target";
  const std::string big(200000, 'x');
  struct Case {
    const char* name;
    std::string before;  // of the target; "-" for none
    std::string source;
  };
  // The 200000-byte text is larger than the 65536-byte buffer. "empty source" takes the path that
  // unlinks the target and creates a new file.
  const Case cases[] = {
      {"new target", "-", "abc"},
      {"longer target", big, "short"},
      {"shorter target", "ab", big + "tail"},
      {"empty source", big, ""},
      {"empty target", "", "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the target between cases makes "-" mean that no target exists.
    fs::remove(target);
    if (c.before != "-") contracts_testing::WriteAll(target, c.before);
    contracts_testing::WriteAll(source, c.source);
    EXPECT_TRUE(NFileOpers::CloneFile(Z(source), Z(target)));
    EXPECT_EQ(contracts_testing::ReadAll(target), c.source);
    // The source must come through unchanged as well.
    EXPECT_EQ(contracts_testing::ReadAll(source), c.source);
  }
}

TEST(FileOpersTest, SyncFileAndFolderOfWhatExists) {
  Sandbox box;
  const fs::path file = box.Work() / "a.bin";
  contracts_testing::WriteAll(file, "data");
  EXPECT_TRUE(NFileOpers::SyncFile(Z(file)));
  EXPECT_TRUE(NFileOpers::SyncFolderOf(Z(file)));
  // A name whose folder exists: the folder is synced, as after deleting the file.
  EXPECT_TRUE(NFileOpers::SyncFolderOf(Z(box.Work() / "gone.bin")));
  // SyncFile must open the file itself, so a missing one gives false.
  EXPECT_FALSE(NFileOpers::SyncFile(Z(box.Work() / "gone.bin")));
  // The parent folder is missing, so opening it to sync fails.
  EXPECT_FALSE(NFileOpers::SyncFolderOf(Z(box.Work() / "no-folder" / "x.bin")));
}

TEST(FileOpersTest, FilesAndFolders) {
  Sandbox box;
  const fs::path file = box.Work() / "a.txt";
  contracts_testing::WriteAll(file, "hello");
  EXPECT_TRUE(NFileOpers::FileExists(Z(file)));
  EXPECT_FALSE(NFileOpers::FolderExists(Z(file)));
  EXPECT_FALSE(NFileOpers::FileExists(Z(box.Work())));

  EXPECT_TRUE(NFileOpers::CloneFile(Z(file), Z(box.Work() / "b.txt")));
  EXPECT_EQ(contracts_testing::ReadAll(box.Work() / "b.txt"), "hello");
  contracts_testing::WriteAll(file, "new");
  EXPECT_TRUE(NFileOpers::CloneFile(Z(file), Z(box.Work() / "b.txt")));  // replaces
  EXPECT_EQ(contracts_testing::ReadAll(box.Work() / "b.txt"), "new");
  // The source open fails before the target is opened, so no c.txt appears.
  EXPECT_FALSE(NFileOpers::CloneFile(Z(box.Work() / "missing"), Z(box.Work() / "c.txt")));
  EXPECT_FALSE(fs::exists(box.Work() / "c.txt"));
  // The target is opened without truncation, and the same device and inode are found before any
  // write, so the content survives.
  EXPECT_FALSE(NFileOpers::CloneFile(Z(file), Z(file)));  // onto itself
  EXPECT_EQ(contracts_testing::ReadAll(file), "new");
  // A folder as source fails the S_ISREG check before the target is opened.
  EXPECT_FALSE(NFileOpers::CloneFile(Z(box.Work()), Z(box.Work() / "c.txt")));
  EXPECT_FALSE(fs::exists(box.Work() / "c.txt"));

  EXPECT_TRUE(NFileOpers::EraseFile(Z(file)));
  // fs::remove returns false when there was nothing to remove.
  EXPECT_FALSE(NFileOpers::EraseFile(Z(file)));
  EXPECT_FALSE(NFileOpers::EraseFile(Z(box.Work())));  // a folder is not a file

  const fs::path folder = box.Work() / "f";
  fs::create_directories(folder);
  contracts_testing::WriteAll(folder / "keep", "x");
  EXPECT_FALSE(NFileOpers::EraseFolder(Z(folder)));  // not empty: kept
  EXPECT_TRUE(fs::exists(folder / "keep"));
  fs::remove(folder / "keep");
  EXPECT_TRUE(NFileOpers::EraseFolder(Z(folder)));
  EXPECT_FALSE(NFileOpers::EraseFolder(Z(folder)));
  // EraseFolder checks the entry's own type, so a file gives false and stays.
  EXPECT_FALSE(NFileOpers::EraseFolder(Z(box.Work() / "b.txt")));
}

TEST(FileOpersTest, FolderFilesAreNamesOfEveryEntry) {
  Sandbox box;
  contracts_testing::WriteAll(box.Work() / "b.log", "1");
  contracts_testing::WriteAll(box.Work() / "a.log", "2");
  fs::create_directories(box.Work() / "sub");
  // Starts with a stale entry to show that the list is cleared before it is filled.
  SFileNameList names{CZavoString(u"stale")};
  ASSERT_TRUE(NFileOpers::GetFolderFiles(Z(box.Work()), names));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], CZavoString(u"a.log"));
  EXPECT_EQ(names[1], CZavoString(u"b.log"));
  // Folders are listed along with files, sorted by name.
  EXPECT_EQ(names[2], CZavoString(u"sub"));
  EXPECT_FALSE(NFileOpers::GetFolderFiles(Z(box.Work() / "missing"), names));
  // The list is cleared before the open fails, so a missing folder leaves it empty.
  EXPECT_TRUE(names.empty());
}

}  // namespace
