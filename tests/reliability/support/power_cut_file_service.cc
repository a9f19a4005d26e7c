/*
 * Wraps the file manager and the file objects that another factory hands out, so that every
 * forwarded operation ends with a call to Step on the PowerCutFileFactory. Operations that change
 * the watched folder first report what they did, through Created, Written, Closed, Deleted or
 * Copied. The factory keeps mDurable, which maps each file name to the bytes the chosen model says
 * the disk holds, or to nothing. Reset takes that map from the folder as it is. Step counts
 * operations, and at the planned count CutPower rewrites the folder from the map and ends the
 * process. Each notification comes after the inner call returns, so a call that throws is not
 * counted and records nothing.
 */
#include "power_cut_file_service.h"

#include <corekit/throwable.h>
#include <oslayer/zavo_string.h>
#include <unistd.h>
#include <usagestats_testing/wrapped_files.h>

#include <fstream>
#include <iterator>
#include <new>
#include <system_error>
#include <utility>

namespace reliability_testing {
namespace {

namespace fs = std::filesystem;
using usagestats_testing::Counted;
using usagestats_testing::CreateWrappedFileMgr;
using usagestats_testing::NewOrThrow;
using usagestats_testing::ReleaseWrappedFileMgr;
using zvfile::TCreateResult;
using zvfile::TEncType;
using zvfile::TOpenMode;
using zvfile::TOpenPos;
using zvfile::TRemoveResult;
using zvlang::CZvString;

// Converts the UTF-16 name to UTF-8 and turns backslashes into slashes, so that the result
// compares with the folder as a POSIX path; for example "data\log.bin" becomes "data/log.bin".
fs::path PathOf(const CZvString& name) {
  std::string text = CZavoString(std::u16string_view(name.Ptr(), name.length())).ToUtf8();
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return fs::path(text);
}

// Gives nullopt when the path is missing, is not a regular file, or cannot be checked (the
// error_code overload does not throw); otherwise gives the whole file read in binary.
std::optional<std::string> ContentOf(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the wrapped files share: the factory told of each operation, the file wrapped, and for a
// file that writes, the path it opened and whether opening made it.
template <class Itf>
class Tracked : public Counted<Itf> {
 protected:
  // Only the reference to the factory is kept, so the factory must outlive every wrapper it hands
  // out.
  Tracked(PowerCutFileFactory& f, SPtr<Itf> in) : f(f), in(std::move(in)) {}
  // Lets a call that returns a value count as one operation once the value is computed; when this
  // Step cuts the power, _exit runs before the value is returned.
  template <class T>
  T Done(T value) {
    f.Step();
    return value;
  }
  // Handles every kind of open for writing: it notes whether the open creates the file, runs it,
  // remembers the path and reports a creation before counting the operation.
  template <class OpenIt>
  void Opening(const CZvString& name, OpenIt open) {
    const fs::path path = PathOf(name);
    // Must be sampled before open(), because the open itself may create the file.
    mCreated = !fs::exists(path);
    open();
    // Set only after open() returns, so an open that throws leaves no path for Closing to report.
    mPath = path;
    if (mCreated) f.Created(path);
    f.Step();
  }
  // The inner Close runs first, so that in the synced model Closed reads bytes that are already on
  // disk. An empty mPath means no open succeeded and nothing is reported. Clearing it keeps a
  // second Close from reporting again.
  void Closing() {
    in->Close();
    if (!mPath.empty()) f.Closed(mPath, mCreated);
    mPath.clear();
    f.Step();
  }
  PowerCutFileFactory& f;
  SPtr<Itf> in;
  // Empty until an open succeeds, and again after Close.
  fs::path mPath;
  // True when the path did not exist just before the last successful open.
  bool mCreated = false;
};

// Each operation: forward, then tell the factory what it did, then Step.
class ReadFile final : public Tracked<zvfile::ReadFileItf> {
 public:
  ReadFile(PowerCutFileFactory& f, SPtr<zvfile::ReadFileItf> in) : Tracked(f, std::move(in)) {}
  // Opening a file for reading makes nothing durable, so the read wrapper only counts the
  // operation and never sets mPath.
  void Open(const CZvString& n) override { in->Open(n), f.Step(); }
  void OpenEx(const CZvString& n, TEncType::T e) override { in->OpenEx(n, e), f.Step(); }
  void Close() override { in->Close(), f.Step(); }
  int Read(char* b, int n) override { return Done(in->Read(b, n)); }
  bool ReadBoolean() override { return Done(in->ReadBoolean()); }
  char ReadInt8() override { return Done(in->ReadInt8()); }
  short ReadInt16() override { return Done(in->ReadInt16()); }
  int ReadInt32() override { return Done(in->ReadInt32()); }
  int64_t ReadInt64() override { return Done(in->ReadInt64()); }
  CZvString ReadUTF8() override { return Done(in->ReadUTF8()); }
};

class WriteFile final : public Tracked<zvfile::WriteFileItf> {
 public:
  WriteFile(PowerCutFileFactory& f, SPtr<zvfile::WriteFileItf> in) : Tracked(f, std::move(in)) {}
  void Open(const CZvString& n) override {
    Opening(n, [&] { in->Open(n); });
  }
  void OpenEx(const CZvString& n, TEncType::T e) override {
    Opening(n, [&] { in->OpenEx(n, e); });
  }
  void OpenEx2(const CZvString& n, TEncType::T e, TOpenPos::T p) override {
    Opening(n, [&] { in->OpenEx2(n, e, p); });
  }
  void Replace(const CZvString& n) override {
    Opening(n, [&] { in->Replace(n); });
  }
  void ReplaceEx(const CZvString& n, TEncType::T e) override {
    Opening(n, [&] { in->ReplaceEx(n, e); });
  }
  void Close() override { Closing(); }
  // Bytes written through a write file become durable only when Closing reports the close, and
  // only in the synced model, so here each write is just counted.
  void Write(const char* d, int n) override { in->Write(d, n), f.Step(); }
  void WriteBoolean(bool v) override { in->WriteBoolean(v), f.Step(); }
  void WriteInt8(char v) override { in->WriteInt8(v), f.Step(); }
  void WriteInt16(short v) override { in->WriteInt16(v), f.Step(); }
  void WriteInt32(int v) override { in->WriteInt32(v), f.Step(); }
  void WriteInt64(int64_t v) override { in->WriteInt64(v), f.Step(); }
  void WriteUTF8(const CZvString& v) override { in->WriteUTF8(v), f.Step(); }
};

class RandomAccessFile final : public Tracked<zvfile::RandomAccessFileItf> {
 public:
  RandomAccessFile(PowerCutFileFactory& f, SPtr<zvfile::RandomAccessFileItf> in)
      : Tracked(f, std::move(in)) {}
  void Open(const CZvString& n, TOpenMode::T m) override {
    Opening(n, [&] { in->Open(n, m); });
  }
  void Replace(const CZvString& n) override {
    Opening(n, [&] { in->Replace(n); });
  }
  void Close() override { Closing(); }
  int Read(char* b, int n) override { return Done(in->Read(b, n)); }
  bool ReadBoolean() override { return Done(in->ReadBoolean()); }
  char ReadInt8() override { return Done(in->ReadInt8()); }
  short ReadInt16() override { return Done(in->ReadInt16()); }
  int ReadInt32() override { return Done(in->ReadInt32()); }
  int64_t ReadInt64() override { return Done(in->ReadInt64()); }
  CZvString ReadUTF8() override { return Done(in->ReadUTF8()); }
  // Every write and SetSize is flushed by the services: durable at once.
  void Write(const char* d, int n) override { in->Write(d, n), Wrote(); }
  // Each of these writes reports through Wrote, because random-access writes are taken as synced
  // at once.
  void WriteBoolean(bool v) override { in->WriteBoolean(v), Wrote(); }
  void WriteInt8(char v) override { in->WriteInt8(v), Wrote(); }
  void WriteInt16(short v) override { in->WriteInt16(v), Wrote(); }
  void WriteInt32(int v) override { in->WriteInt32(v), Wrote(); }
  void WriteInt64(int64_t v) override { in->WriteInt64(v), Wrote(); }
  void WriteUTF8(const CZvString& v) override { in->WriteUTF8(v), Wrote(); }
  int GetFilePointer() override { return Done(in->GetFilePointer()); }
  void Seek(int p) override { in->Seek(p), f.Step(); }
  int GetSize() override { return Done(in->GetSize()); }
  // A size change alters the bytes on disk, so it is reported like a write.
  void SetSize(int s) override { in->SetSize(s), Wrote(); }

 private:
  // Passes the opened path to Written, which records the file's current bytes only in the synced
  // model and only for files in the watched folder.
  void Wrote() {
    f.Written(mPath);
    f.Step();
  }
};

// Wraps the manager itself: allocated files come back wrapped around the inner manager's files,
// and each call counts as one operation.
class FileMgr final : public zvfile::FileMgrItf {
 public:
  FileMgr(PowerCutFileFactory& f, zvfile::FileMgrItf* in) : f(f), in(in) {}
  // Returns the pointer by reference, so a caller can read or replace the wrapped manager in
  // place.
  zvfile::FileMgrItf*& Inner() { return in; }

  void Open() override { in->Open(), f.Step(); }
  void Close() override { in->Close(), f.Step(); }
  SPtr<zvfile::ReadFileItf> AllocateReadFile() override {
    // The inner file is allocated before the wrapper, and the operation is counted only after both
    // exist.
    SPtr<zvfile::ReadFileItf> file(NewOrThrow<ReadFile>(f, in->AllocateReadFile()));
    f.Step();
    return file;
  }
  SPtr<zvfile::WriteFileItf> AllocateWriteFile() override {
    SPtr<zvfile::WriteFileItf> file(NewOrThrow<WriteFile>(f, in->AllocateWriteFile()));
    f.Step();
    return file;
  }
  SPtr<zvfile::RandomAccessFileItf> AllocateRandomAccessFile() override {
    SPtr<zvfile::RandomAccessFileItf> file(
        NewOrThrow<RandomAccessFile>(f, in->AllocateRandomAccessFile()));
    f.Step();
    return file;
  }
  // Existence is checked before the inner call, because afterwards there is no way to tell whether
  // anything was removed. A name that was absent records nothing.
  void DeleteFile(const CZvString& name) override {
    const bool existed = fs::exists(PathOf(name));
    in->DeleteFile(name);
    if (existed) f.Deleted(PathOf(name));
    f.Step();
  }
  // The target is recorded only if it exists once the copy returns. Copied then takes its bytes
  // (synced model) or its name (unsynced model).
  void CopyFile(const CZvString& source, const CZvString& target) override {
    in->CopyFile(source, target);
    if (fs::exists(PathOf(target))) f.Copied(PathOf(target));
    f.Step();
  }
  // Queries are counted too, so a cut can fall between any two calls, including pure reads.
  bool FileExists(const CZvString& name) override { return Done(in->FileExists(name)); }
  bool FolderExists(const CZvString& name) override { return Done(in->FolderExists(name)); }
  TCreateResult::T MkDir(const CZvString& name) override { return Done(in->MkDir(name)); }
  TCreateResult::T MkParentDir(const CZvString& p) override { return Done(in->MkParentDir(p)); }
  TRemoveResult::T RmDir(const CZvString& name) override { return Done(in->RmDir(name)); }
  TRemoveResult::T RmParentDir(const CZvString& p) override { return Done(in->RmParentDir(p)); }

 private:
  template <class T>
  T Done(T value) {
    f.Step();
    return value;
  }
  PowerCutFileFactory& f;
  zvfile::FileMgrItf* in;
};

}  // namespace

// inner is held by reference and must outlive this factory and every manager it creates.
PowerCutFileFactory::PowerCutFileFactory(zvfile::FileFactoryItf& inner, fs::path folder,
                                         Model model)
    : mInner(inner), mFolder(std::move(folder)), mModel(model) {}

PowerCutFileFactory::~PowerCutFileFactory() = default;

zvfile::FileMgrItf* PowerCutFileFactory::CreateFileMgr() {
  return CreateWrappedFileMgr<FileMgr>(*this, mInner);
}

void PowerCutFileFactory::ReleaseFileMgr(zvfile::FileMgrItf*& manager) {
  ReleaseWrappedFileMgr<FileMgr>(mInner, manager);
}

// Setting mCutAfter to 0 cancels any planned cut. Only regular files directly in the folder enter
// the map. The directory_iterator overload used here throws if the folder cannot be read.
void PowerCutFileFactory::Reset() {
  mOps = 0;
  mCutAfter = 0;
  mDurable.clear();
  for (const auto& entry : fs::directory_iterator(mFolder)) {
    if (entry.is_regular_file()) {
      mDurable[entry.path().filename().string()] = ContentOf(entry.path());
    }
  }
}

// Only files directly inside the folder count; lexically_normal lets "/tmp/f/./a" match the folder
// "/tmp/f", while "/tmp/f/sub/a" has the parent "/tmp/f/sub" and does not match.
bool PowerCutFileFactory::Watched(const fs::path& file) const {
  return file.parent_path().lexically_normal() == mFolder.lexically_normal();
}

// Takes the file's bytes as they are on disk at this moment. In the unsynced model no written
// bytes ever become durable.
void PowerCutFileFactory::Written(const fs::path& file) {
  if (Watched(file) && mModel == kSyncedServices) {
    mDurable[file.filename().string()] = ContentOf(file);
  }
}

// Only the unsynced model records names on their own; in the synced model a name becomes durable
// together with its bytes, through Written.
void PowerCutFileFactory::Created(const fs::path& file) {
  if (!Watched(file) || mModel != kUnsyncedServices) return;
  Durable& durable = mDurable[file.filename().string()];
  // A name with no durable entry gets empty bytes, so a cut leaves an empty file. A name whose
  // bytes are already durable, such as the target of a copy onto an existing file, keeps those old
  // bytes.
  if (!durable) durable = std::string();  // the name without its bytes
}

// In both models a deletion is durable as soon as the call returns.
void PowerCutFileFactory::Deleted(const fs::path& file) {
  if (Watched(file)) mDurable[file.filename().string()] = std::nullopt;
}

void PowerCutFileFactory::Copied(const fs::path& target) {
  if (mModel == kSyncedServices) {
    Written(target);
  } else {
    Created(target);
  }
}

// Synced: the closed file's bytes, and with them its name. Unsynced: only the name, and only when
// this open created the file.
void PowerCutFileFactory::Closed(const fs::path& file, bool created) {
  if (mModel == kSyncedServices) {
    Written(file);  // the bytes, and with them the name of a file the open created
  } else if (created) {
    Created(file);
  }
}

// Cuts only when the count equals the plan: after Reset and CutAfter(12), the 12th Step cuts, once
// that operation's effects are already reported. A plan at or below the count already reached
// never fires.
void PowerCutFileFactory::Step() {
  ++mOps;
  if (mCutAfter != 0 && mOps == mCutAfter) CutPower();
}

// The first pass removes every entry of the folder whose name has no durable bytes. The second
// pass rewrites each durable file, truncating it, which also brings back files that were removed
// and shrinks files that grew. Failures to list or remove are ignored through ec.
void PowerCutFileFactory::CutPower() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(mFolder, ec)) {
    const auto it = mDurable.find(entry.path().filename().string());
    // remove_all also takes away directories and their contents.
    if (it == mDurable.end() || !it->second) fs::remove_all(entry.path(), ec);
  }
  for (const auto& [name, bytes] : mDurable) {
    if (!bytes) continue;
    std::ofstream out(mFolder / name, std::ios::binary | std::ios::trunc);
    out << *bytes;
  }
  ::_exit(kPowerCutExitCode);
}

}  // namespace reliability_testing
