/*
 * Wraps every file manager and file object of another factory so that each call first goes through
 * FaultyFileFactory::Step, which counts it, logs it and may end the process or throw before the
 * inner call runs. CreateFileMgr pairs a FileMgr with a manager of the inner factory. Its Allocate
 * methods wrap the inner file objects in ReadFile, WriteFile or RandomAccessFile, each holding a
 * reference to the same factory, so one counter and one log cover a manager and all of its files.
 * The counter, the planned fault and the log are shared by every wrapper and start over with
 * Reset, while the ignored-delete suffixes outlive Reset.
 */
#include <corekit/string_builder.h>
#include <corekit/throwable.h>
#include <oslayer/zavo_string.h>
#include <unistd.h>
#include <usagestats_testing/fault_file_service.h>
#include <usagestats_testing/wrapped_files.h>

#include <new>

namespace usagestats_testing {
namespace {

using zvfile::TCreateResult;
using zvfile::TEncType;
using zvfile::TOpenMode;
using zvfile::TOpenPos;
using zvfile::TRemoveResult;
using zvlang::CZvString;

// Each override calls Step and then forwards, joined by the comma operator, so the inner call runs
// only when Step returns. A thrown fault leaves the file untouched, and a crash comes before the
// call's effect. Calls that take a name pass it to Step so the log shows which file was used.
class ReadFile final : public Counted<zvfile::ReadFileItf> {
 public:
  ReadFile(FaultyFileFactory& f, SPtr<zvfile::ReadFileItf> inner) : f(f), in(std::move(inner)) {}
  void Open(const CZvString& name) override { f.Step("ReadFile::Open", &name), in->Open(name); }
  void OpenEx(const CZvString& name, TEncType::T e) override {
    f.Step("ReadFile::OpenEx", &name), in->OpenEx(name, e);
  }
  void Close() override { f.Step("ReadFile::Close"), in->Close(); }
  int Read(char* b, int n) override { return f.Step("ReadFile::Read"), in->Read(b, n); }
  bool ReadBoolean() override { return f.Step("ReadFile::ReadBoolean"), in->ReadBoolean(); }
  char ReadInt8() override { return f.Step("ReadFile::ReadInt8"), in->ReadInt8(); }
  short ReadInt16() override { return f.Step("ReadFile::ReadInt16"), in->ReadInt16(); }
  int ReadInt32() override { return f.Step("ReadFile::ReadInt32"), in->ReadInt32(); }
  int64_t ReadInt64() override { return f.Step("ReadFile::ReadInt64"), in->ReadInt64(); }
  CZvString ReadUTF8() override { return f.Step("ReadFile::ReadUTF8"), in->ReadUTF8(); }

 private:
  FaultyFileFactory& f;
  SPtr<zvfile::ReadFileItf> in;
};

// Same pattern as ReadFile. The Replace and OpenEx variants are logged under their own names, so a
// test can tell which way a file was opened.
class WriteFile final : public Counted<zvfile::WriteFileItf> {
 public:
  WriteFile(FaultyFileFactory& f, SPtr<zvfile::WriteFileItf> inner) : f(f), in(std::move(inner)) {}
  void Open(const CZvString& name) override { f.Step("WriteFile::Open", &name), in->Open(name); }
  void OpenEx(const CZvString& name, TEncType::T e) override {
    f.Step("WriteFile::OpenEx", &name), in->OpenEx(name, e);
  }
  void OpenEx2(const CZvString& name, TEncType::T e, TOpenPos::T p) override {
    f.Step("WriteFile::OpenEx2", &name), in->OpenEx2(name, e, p);
  }
  void Replace(const CZvString& name) override {
    f.Step("WriteFile::Replace", &name), in->Replace(name);
  }
  void ReplaceEx(const CZvString& name, TEncType::T e) override {
    f.Step("WriteFile::ReplaceEx", &name), in->ReplaceEx(name, e);
  }
  void Close() override { f.Step("WriteFile::Close"), in->Close(); }
  void Write(const char* d, int n) override { f.Step("WriteFile::Write"), in->Write(d, n); }
  void WriteBoolean(bool v) override { f.Step("WriteFile::WriteBoolean"), in->WriteBoolean(v); }
  void WriteInt8(char v) override { f.Step("WriteFile::WriteInt8"), in->WriteInt8(v); }
  void WriteInt16(short v) override { f.Step("WriteFile::WriteInt16"), in->WriteInt16(v); }
  void WriteInt32(int v) override { f.Step("WriteFile::WriteInt32"), in->WriteInt32(v); }
  void WriteInt64(int64_t v) override { f.Step("WriteFile::WriteInt64"), in->WriteInt64(v); }
  void WriteUTF8(const CZvString& v) override { f.Step("WriteFile::WriteUTF8"), in->WriteUTF8(v); }

 private:
  FaultyFileFactory& f;
  SPtr<zvfile::WriteFileItf> in;
};

// Seeks, size queries and pointer queries each count as an operation too, so the count depends on
// how often the store asks for a file's size or position.
class RandomAccessFile final : public Counted<zvfile::RandomAccessFileItf> {
 public:
  RandomAccessFile(FaultyFileFactory& f, SPtr<zvfile::RandomAccessFileItf> inner)
      : f(f), in(std::move(inner)) {}
  void Open(const CZvString& name, TOpenMode::T m) override {
    f.Step("RandomAccessFile::Open", &name), in->Open(name, m);
  }
  void Replace(const CZvString& name) override {
    f.Step("RandomAccessFile::Replace", &name), in->Replace(name);
  }
  void Close() override { f.Step("RandomAccessFile::Close"), in->Close(); }
  int Read(char* b, int n) override { return f.Step("RandomAccessFile::Read"), in->Read(b, n); }
  bool ReadBoolean() override {
    return f.Step("RandomAccessFile::ReadBoolean"), in->ReadBoolean();
  }
  char ReadInt8() override { return f.Step("RandomAccessFile::ReadInt8"), in->ReadInt8(); }
  short ReadInt16() override { return f.Step("RandomAccessFile::ReadInt16"), in->ReadInt16(); }
  int ReadInt32() override { return f.Step("RandomAccessFile::ReadInt32"), in->ReadInt32(); }
  int64_t ReadInt64() override { return f.Step("RandomAccessFile::ReadInt64"), in->ReadInt64(); }
  CZvString ReadUTF8() override { return f.Step("RandomAccessFile::ReadUTF8"), in->ReadUTF8(); }
  void Write(const char* d, int n) override { f.Step("RandomAccessFile::Write"), in->Write(d, n); }
  void WriteBoolean(bool v) override {
    f.Step("RandomAccessFile::WriteBoolean"), in->WriteBoolean(v);
  }
  void WriteInt8(char v) override { f.Step("RandomAccessFile::WriteInt8"), in->WriteInt8(v); }
  void WriteInt16(short v) override { f.Step("RandomAccessFile::WriteInt16"), in->WriteInt16(v); }
  void WriteInt32(int v) override { f.Step("RandomAccessFile::WriteInt32"), in->WriteInt32(v); }
  void WriteInt64(int64_t v) override {
    f.Step("RandomAccessFile::WriteInt64"), in->WriteInt64(v);
  }
  void WriteUTF8(const CZvString& v) override {
    f.Step("RandomAccessFile::WriteUTF8"), in->WriteUTF8(v);
  }
  int GetFilePointer() override {
    return f.Step("RandomAccessFile::GetFilePointer"), in->GetFilePointer();
  }
  void Seek(int p) override { f.Step("RandomAccessFile::Seek"), in->Seek(p); }
  int GetSize() override { return f.Step("RandomAccessFile::GetSize"), in->GetSize(); }
  void SetSize(int s) override { f.Step("RandomAccessFile::SetSize"), in->SetSize(s); }

 private:
  FaultyFileFactory& f;
  SPtr<zvfile::RandomAccessFileItf> in;
};

// A plain FileMgrItf rather than Counted: its lifetime is handled by CreateWrappedFileMgr and
// ReleaseWrappedFileMgr, not by references.
class FileMgr final : public zvfile::FileMgrItf {
 public:
  FileMgr(FaultyFileFactory& f, zvfile::FileMgrItf* inner) : f(f), in(inner) {}
  // Returned by reference so that ReleaseWrappedFileMgr can hand the inner factory the pointer it
  // takes by reference.
  zvfile::FileMgrItf*& Inner() { return in; }

  void Open() override { f.Step("Open"), in->Open(); }
  void Close() override { f.Step("Close"), in->Close(); }
  SPtr<zvfile::ReadFileItf> AllocateReadFile() override {
    // Step runs before the inner allocation, so a fault here allocates nothing. The wrapper shares
    // this factory, so calls on the returned file are counted as well.
    f.Step("AllocateReadFile");
    return NewOrThrow<ReadFile>(f, in->AllocateReadFile());
  }
  SPtr<zvfile::WriteFileItf> AllocateWriteFile() override {
    f.Step("AllocateWriteFile");
    return NewOrThrow<WriteFile>(f, in->AllocateWriteFile());
  }
  SPtr<zvfile::RandomAccessFileItf> AllocateRandomAccessFile() override {
    f.Step("AllocateRandomAccessFile");
    return NewOrThrow<RandomAccessFile>(f, in->AllocateRandomAccessFile());
  }
  void DeleteFile(const CZvString& name) override {
    // The delete is counted and logged even when it is ignored, so operation numbers stay the same
    // whether or not IgnoreDeletesOf is used.
    f.Step("DeleteFile", &name);
    if (!f.DeleteIgnored(name)) in->DeleteFile(name);
  }
  void CopyFile(const CZvString& source, const CZvString& target) override {
    f.Step("CopyFile", &source, &target), in->CopyFile(source, target);
  }
  bool FileExists(const CZvString& name) override {
    return f.Step("FileExists", &name), in->FileExists(name);
  }
  bool FolderExists(const CZvString& name) override {
    return f.Step("FolderExists", &name), in->FolderExists(name);
  }
  TCreateResult::T MkDir(const CZvString& name) override {
    return f.Step("MkDir", &name), in->MkDir(name);
  }
  TCreateResult::T MkParentDir(const CZvString& path) override {
    return f.Step("MkParentDir", &path), in->MkParentDir(path);
  }
  TRemoveResult::T RmDir(const CZvString& name) override {
    return f.Step("RmDir", &name), in->RmDir(name);
  }
  TRemoveResult::T RmParentDir(const CZvString& path) override {
    return f.Step("RmParentDir", &path), in->RmParentDir(path);
  }

 private:
  FaultyFileFactory& f;
  zvfile::FileMgrItf* in;
};

std::string ShortName(const CZvString& name) {
  const std::string text = Utf8(name);
  // A name such as "/tmp/w/x.meta" is logged as "x.meta"; backslashes split the same way, and a
  // name with no separator stays whole.
  const size_t at = text.find_last_of("/\\");
  return at == std::string::npos ? text : text.substr(at + 1);
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first, so the subtraction cannot wrap when the suffix is longer than the
  // text; an empty suffix matches every name.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Goes through CZavoString to turn the wide text into UTF-8.
std::string Utf8(const CZvString& text) { return CZavoString(text.c_str()).ToUtf8(); }

FaultyFileFactory::FaultyFileFactory(zvfile::FileFactoryItf& inner) : mInner(inner) {}

FaultyFileFactory::~FaultyFileFactory() = default;

zvfile::FileMgrItf* FaultyFileFactory::CreateFileMgr() {
  return CreateWrappedFileMgr<FileMgr>(*this, mInner);
}

void FaultyFileFactory::ReleaseFileMgr(zvfile::FileMgrItf*& manager) {
  ReleaseWrappedFileMgr<FileMgr>(mInner, manager);
}

// Leaves mIgnoredDeletes as they are; only ClearIgnoredDeletes drops them.
void FaultyFileFactory::Reset() {
  mOps = 0;
  mFailAt = 0;
  mFailUnexpected = false;
  mCrashAt = 0;
  mLog.clear();
}

// n is compared with the count since the last Reset, so a value at or below Operations() never
// fires.
void FaultyFileFactory::FailAt(int64_t n, bool unexpected) {
  mFailAt = n;
  mFailUnexpected = unexpected;
}

void FaultyFileFactory::CrashAt(int64_t n) { mCrashAt = n; }

void FaultyFileFactory::IgnoreDeletesOf(const std::string& suffix) {
  mIgnoredDeletes.push_back(suffix);
}

int64_t FaultyFileFactory::Operations() const { return mOps; }

const std::vector<std::string>& FaultyFileFactory::Log() const { return mLog; }

bool FaultyFileFactory::DeleteIgnored(const CZvString& name) const {
  const std::string text = Utf8(name);
  for (const std::string& suffix : mIgnoredDeletes) {
    if (EndsWith(text, suffix)) return true;
  }
  return false;
}

void FaultyFileFactory::Step(const char* what, const CZvString* a, const CZvString* b) {
  ++mOps;
  // The crash comes before logging and before the inner call, so operation n leaves no trace.
  // _exit runs no destructors, so nothing is closed on the way out.
  if (mCrashAt != 0 && mOps == mCrashAt) ::_exit(kCrashExitCode);
  std::string line = what;
  if (a) line.append(" ").append(ShortName(*a));
  if (b) line.append(" ").append(ShortName(*b));
  // The line is logged before the fail check, so a failing operation is the last log line and is
  // included in Operations().
  mLog.push_back(line);
  if (mFailAt != 0 && mOps == mFailAt) {
    zvlang::CZvStringBuilder text;
    // For example, FailAt(3) makes the third call throw with "Injected failure at operation 3";
    // unexpected picks IllegalStateException instead of IOException.
    text.append(u"Injected failure at operation ").append(static_cast<long long>(mOps));
    if (mFailUnexpected) throw zvlang::IllegalStateException(text.toString());
    throw zvio::IOException(text.toString());
  }
}

}  // namespace usagestats_testing
