// What the file services make durable: this program replaces fsync (its symbols are exported,
// so the platform library's calls reach it first) and records the file or folder behind each
// call. The store's power-cut test (tests/reliability) counts on exactly these points.
#include <dlfcn.h>
#include <hostbridge/zavo_file_factory.h>
#include <hostbridge/zavo_files.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/hostbridge_testing.h"

namespace {

// Holds the path of each descriptor passed to fsync, in call order. The mutex is needed because
// fsync can be called from any thread.
std::mutex gSyncedMutex;
std::vector<std::string> gSynced;

}  // namespace

// With default visibility the platform library's calls resolve to this definition first. RTLD_NEXT
// finds the next definition in lookup order, the C library's, and the static makes that lookup
// happen only once.
extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink does not add a terminator, so its length n builds the string and one byte of the
  // buffer stays spare. If the link cannot be read, "?" is recorded.
  const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
  {
    std::lock_guard<std::mutex> guard(gSyncedMutex);
    gSynced.push_back(n > 0 ? std::string(path, static_cast<size_t>(n)) : "?");
  }
  // The real result is passed back, so the code under test sees the true outcome of the sync.
  return real(fd);
}

namespace {

using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using hostbridge_testing::Zv;
namespace fs = std::filesystem;

class DurabilityTest : public testing::Test {
 public:
  // The files and folders synced while action ran, as names relative to the work folder ("."
  // for the folder itself), in order.
  std::vector<std::string> SyncedBy(const std::function<void()>& action) {
    {
      std::lock_guard<std::mutex> guard(gSyncedMutex);
      // The list is cleared first, so only the syncs caused by this action are counted.
      gSynced.clear();
    }
    action();
    std::lock_guard<std::mutex> guard(gSyncedMutex);
    std::vector<std::string> names;
    // The work folder is made canonical because the /proc links give resolved paths. For example,
    // "<work>/f" becomes "f" and the work folder itself becomes ".".
    const fs::path work = fs::canonical(mBox.Work());
    for (const std::string& path : gSynced) {
      names.push_back(fs::path(path) == work ? "."
                                             : fs::path(path).lexically_relative(work).string());
    }
    return names;
  }
  zvlang::CZvString Name(const char* file) { return Zv(mBox.Work() / file); }

  Sandbox mBox;
  CZavoFileMgr mMgr;
};

TEST_F(DurabilityTest, EachChangeIsDurableWhenItsCallReturns) {
  struct Case {
    const char* name;
    bool existing;  // "f" holds bytes before the action
    std::function<void(CZavoFileMgr&, DurabilityTest&)> action;
    std::vector<std::string> synced;
  };
  // Builds an action from an opening step: it writes one Int32 and then closes, and Close is where
  // the syncs are expected.
  auto write = [](auto open) {
    return [open](CZavoFileMgr& mgr, DurabilityTest& t) {
      SPtr<zvfile::WriteFileItf> file = mgr.AllocateWriteFile();
      open(*file, t.Name("f"));
      file->WriteInt32(7);
      file->Close();
    };
  };
  // In "a new file written and closed", Close flushes "f" and then syncs the folder because the
  // writer created the file. For an existing file, only the file's own bytes are synced.
  const Case cases[] = {
      {"a new file written and closed: its bytes, then its name",
       false,
       write([](zvfile::WriteFileItf& f, const zvlang::CZvString& n) { f.Open(n); }),
       {"f", "."}},
      {"an existing file written over: its bytes only",
       true,
       write([](zvfile::WriteFileItf& f, const zvlang::CZvString& n) { f.Open(n); }),
       {"f"}},
      {"an existing file appended to",
       true,
       write([](zvfile::WriteFileItf& f, const zvlang::CZvString& n) {
         // This opens at the start and then seeks to the end. Because "f" already existed, no
         // folder sync is expected.
         f.OpenEx2(n, zvfile::TEncType::ZV_PLAIN, zvfile::TOpenPos::ZV_END);
       }),
       {"f"}},
      {"a new file made by Replace",
       false,
       write([](zvfile::WriteFileItf& f, const zvlang::CZvString& n) { f.Replace(n); }),
       {"f", "."}},
      {"an existing file emptied by Replace",
       true,
       write([](zvfile::WriteFileItf& f, const zvlang::CZvString& n) { f.Replace(n); }),
       {"f"}},
      {"a copy to a new target: its bytes, then its name",
       true,
       [](CZavoFileMgr& mgr, DurabilityTest& t) { mgr.CopyFile(t.Name("f"), t.Name("g")); },
       {"g", "."}},
      {"a deletion",
       true,
       [](CZavoFileMgr& mgr, DurabilityTest& t) { mgr.DeleteFile(t.Name("f")); },
       {"."}},
      {"deleting a missing file changes nothing",
       false,
       [](CZavoFileMgr& mgr, DurabilityTest& t) { mgr.DeleteFile(t.Name("f")); },
       {}},
      {"a new random-access file: each write, then its name at Close",
       false,
       [](CZavoFileMgr& mgr, DurabilityTest& t) {
         SPtr<zvfile::RandomAccessFileItf> file = mgr.AllocateRandomAccessFile();
         file->Open(t.Name("f"), zvfile::TOpenMode::ZV_OPEN_OR_CREATE);
         // There are two writes, so "f" is expected twice before the folder.
         file->WriteInt32(1);
         file->WriteInt32(2);
         file->Close();
       },
       {"f", "f", "."}},
      {"reading syncs nothing",
       true,
       [](CZavoFileMgr& mgr, DurabilityTest& t) {
         SPtr<zvfile::ReadFileItf> file = mgr.AllocateReadFile();
         file->Open(t.Name("f"));
         file->ReadInt32();
         file->Close();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty work folder, so only the "existing" flag decides whether "f"
    // is there beforehand.
    fs::remove_all(mBox.Work());
    fs::create_directories(mBox.Work());
    if (c.existing) WriteAll(mBox.Work() / "f", "abcd");
    EXPECT_EQ(SyncedBy([&] { c.action(mMgr, *this); }), c.synced);
  }
}

}  // namespace
