/*
 * Test double for the platform file layer that runs on POSIX descriptors. PosixFile owns one
 * descriptor, does raw reads and writes, and stores little-endian integers and length-prefixed
 * UTF-8 records. ReadFile, WriteFile and RandomAccessFile each wrap one PosixFile and only choose
 * the open flags and which operations to expose. FileMgr hands out those objects and does deletes,
 * copies and folder work through NFileOpers. PosixFileFactory creates and releases managers and
 * keeps a count of live ones in mLive. A file must be opened before any other call on it, because
 * Check throws on a closed descriptor.
 */
#include <corekit/throwable.h>
#include <fcntl.h>
#include <oslayer/file_opers.h>
#include <oslayer/zavo_string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <usagestats_testing/posix_file_service.h>
#include <usagestats_testing/wrapped_files.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace usagestats_testing {
namespace {

using zvfile::TCreateResult;
using zvfile::TEncType;
using zvfile::TOpenMode;
using zvfile::TOpenPos;
using zvfile::TRemoveResult;
using zvlang::CZvString;

// Every POSIX call below takes the native path string produced here, not the CZvString itself.
std::string Native(const CZvString& name) {
  return NFileOpers::NativePath(CZavoString(name.c_str()));
}

// Every failure path in this file leaves through here as an IOException, so callers after a Fail
// call never continue.
[[noreturn]] void Fail(const char16_t* text) { throw zvio::IOException(CZvString(text)); }

// stat follows symbolic links, so a link to a regular file counts; directories and missing paths
// give false.
bool IsRegular(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One open descriptor and the typed layout of OsLayer's IT_FILE.
class PosixFile {
 public:
  // Closing in the destructor means dropping a file object never leaks its descriptor.
  ~PosixFile() { Close(); }

  bool IsOpen() const { return mFd >= 0; }

  // O_CLOEXEC keeps the descriptor out of child processes, and 0644 matters only when O_CREAT
  // makes a new file. The fstat check rejects directories and other non-regular targets after open
  // succeeds, closing the descriptor first so mFd stays -1.
  void Open(const CZvString& name, int flags) {
    if (mFd >= 0) Fail(u"File already opened");
    const std::string path = Native(name);
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) Fail(u"Failed to open file");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      Fail(u"Failed to open file");
    }
    mFd = fd;
  }

  // Close can be called any number of times, and the reset to -1 lets the same object be opened
  // again.
  void Close() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
  }

  void Check() const {
    if (mFd < 0) Fail(u"File not opened");
  }

  void SeekToEnd() {
    Check();
    if (::lseek(mFd, 0, SEEK_END) < 0) Fail(u"Failed to seek");
  }

  // Loops until count bytes arrive or end of file, retrying reads cut short by signals. It returns
  // a short count at end of file, 0 for a count of 0, and -1 for bad arguments or a read error.
  int Read(char* buffer, int count) {
    Check();
    if (count < 0 || (!buffer && count > 0)) return -1;
    size_t done = 0;
    while (done < static_cast<size_t>(count)) {
      const ssize_t n = ::read(mFd, buffer + done, static_cast<size_t>(count) - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
  }

  // Unlike Read, this reports problems by throwing. A negative count, a read error or a write that
  // makes no progress all throw, and partial writes are continued until every byte is out.
  void Write(const char* data, int count) {
    Check();
    if (count < 0 || (!data && count > 0)) Fail(u"Bad write");
    size_t left = static_cast<size_t>(count);
    while (left > 0) {
      const ssize_t n = ::write(mFd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(u"Failed to write");
      data += n;
      left -= static_cast<size_t>(n);
    }
  }

  // A value the file cannot complete gives 0 and leaves the position, as IT_FILE does.
  uint64_t ReadLittle(int n) {
    Check();
    unsigned char bytes[8];
    // The start offset is saved so a short read can be undone and the caller sees an unchanged
    // position.
    const off_t start = ::lseek(mFd, 0, SEEK_CUR);
    if (Read(reinterpret_cast<char*>(bytes), n) != n) {
      ::lseek(mFd, start, SEEK_SET);
      return 0;
    }
    uint64_t value = 0;
    // Byte i supplies bits 8*i and up, so bytes 01 02 with n=2 give 0x0201 = 513. n must not
    // exceed the 8-byte buffer.
    for (int i = 0; i < n; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
  }

  // Low byte first, the inverse of ReadLittle, so 513 with n=2 writes 01 02. Write performs the
  // open check.
  void WriteLittle(uint64_t value, int n) {
    char bytes[8];
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    Write(bytes, n);
  }

  // Reads a record made of a 4-byte little-endian byte count followed by that many UTF-8 bytes. On
  // any failure it seeks back to where it started and returns an empty string.
  CZvString ReadUTF8() {
    Check();
    const off_t start = ::lseek(mFd, 0, SEEK_CUR);
    const int size = GetSize();
    unsigned char head[4];
    if (start < 0 || size < 0 || Read(reinterpret_cast<char*>(head), 4) != 4) {
      ::lseek(mFd, start, SEEK_SET);
      return CZvString();
    }
    // head[3] is widened to unsigned before the 24-bit shift so it cannot overflow int. The int32
    // cast turns counts with the top bit set negative, and the next check then rejects them.
    const auto length = static_cast<int32_t>(head[0] | head[1] << 8 | head[2] << 16 |
                                             static_cast<uint32_t>(head[3]) << 24);
    // The count is checked against what the file holds before anything is allocated.
    if (length < 0 || length > size - start - 4) {
      ::lseek(mFd, start, SEEK_SET);
      return CZvString();
    }
    // By this point the length fits the file: with size 10 and start 0, at most 6 bytes are
    // accepted.
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && Read(bytes.data(), length) != length) {
      ::lseek(mFd, start, SEEK_SET);
      return CZvString();
    }
    const CZavoString text = CZavoString::FromUtf8(bytes);
    return CZvString(text.c_str(), text.Length());
  }

  // The prefix counts UTF-8 bytes, not characters, so "hé" is written as 03 00 00 00 then 3 bytes.
  // Header and body go out in a single Write.
  void WriteUTF8(const CZvString& value) {
    const std::string bytes = CZavoString(value.c_str()).ToUtf8();
    std::string record(4, '\0');
    for (size_t i = 0; i < 4; ++i) record[i] = static_cast<char>((bytes.size() >> (8 * i)) & 0xFF);
    record += bytes;
    Write(record.data(), static_cast<int>(record.size()));
  }

  int GetPosition() {
    Check();
    const off_t at = ::lseek(mFd, 0, SEEK_CUR);
    // The interface position is an int, so an offset above INT_MAX is reported as -1, just like an
    // lseek failure.
    return at < 0 || at > INT_MAX ? -1 : static_cast<int>(at);
  }

  void Seek(int position) {
    Check();
    // A negative position throws before lseek is called, and POSIX lets lseek move past the end of
    // the file.
    if (position < 0 || ::lseek(mFd, position, SEEK_SET) < 0) Fail(u"Failed to seek");
  }

  int GetSize() {
    Check();
    struct stat info {};
    // Sizes above INT_MAX are reported as -1 so they fit the int interface, and ReadUTF8 treats -1
    // as a failure.
    if (::fstat(mFd, &info) != 0 || info.st_size > INT_MAX) return -1;
    return static_cast<int>(info.st_size);
  }

  void SetSize(int size) {
    Check();
    // ftruncate cuts the file or extends it with zero bytes, and it does not move the current
    // position.
    if (size < 0 || ::ftruncate(mFd, size) != 0) Fail(u"Failed to set the size");
  }

 private:
  // -1 marks the closed state that IsOpen and Check test.
  int mFd = -1;
};

// Read-only view. A path that is not a regular file throws FileNotFoundException before any open,
// instead of the generic IOException.
class ReadFile final : public Counted<zvfile::ReadFileItf> {
 public:
  void Open(const CZvString& name) override {
    if (mFile.IsOpen()) Fail(u"File already opened");
    if (!IsRegular(Native(name))) throw zvio::FileNotFoundException(name);
    mFile.Open(name, O_RDONLY);
  }
  void OpenEx(const CZvString& name, TEncType::T encType) override {
    // Only plain files are supported, and any other encoding throws before the file is touched.
    if (encType != TEncType::ZV_PLAIN) Fail(u"Encrypting files not yet supported");
    Open(name);
  }
  void Close() override { mFile.Close(); }
  int Read(char* buffer, int count) override { return mFile.Read(buffer, count); }
  // All typed reads go through ReadLittle, so a value cut off by end of file reads as 0 and the
  // position stays put.
  bool ReadBoolean() override { return ReadInt8() != 0; }
  char ReadInt8() override { return static_cast<char>(mFile.ReadLittle(1)); }
  short ReadInt16() override { return static_cast<short>(mFile.ReadLittle(2)); }
  int ReadInt32() override { return static_cast<int>(mFile.ReadLittle(4)); }
  int64_t ReadInt64() override { return static_cast<int64_t>(mFile.ReadLittle(8)); }
  CZvString ReadUTF8() override { return mFile.ReadUTF8(); }

 private:
  PosixFile mFile;
};

class WriteFile final : public Counted<zvfile::WriteFileItf> {
 public:
  // An existing file keeps its content and is written from its start.
  void Open(const CZvString& name) override { mFile.Open(name, O_WRONLY | O_CREAT); }
  // Defaults to writing from the start, keeping the existing content.
  void OpenEx(const CZvString& name, TEncType::T encType) override {
    OpenEx2(name, encType, TOpenPos::ZV_START);
  }
  void OpenEx2(const CZvString& name, TEncType::T encType, TOpenPos::T openPos) override {
    if (encType != TEncType::ZV_PLAIN) Fail(u"Encrypting files not yet supported");
    Open(name);
    // Seeking to the end after opening makes later writes follow the existing content.
    if (openPos == TOpenPos::ZV_END) mFile.SeekToEnd();
  }
  // O_TRUNC empties an existing file, unlike Open, which keeps its bytes.
  void Replace(const CZvString& name) override { mFile.Open(name, O_WRONLY | O_CREAT | O_TRUNC); }
  void ReplaceEx(const CZvString& name, TEncType::T encType) override {
    if (encType != TEncType::ZV_PLAIN) Fail(u"Encrypting files not yet supported");
    Replace(name);
  }
  void Close() override { mFile.Close(); }
  void Write(const char* data, int count) override { mFile.Write(data, count); }
  void WriteBoolean(bool value) override { WriteInt8(value ? 1 : 0); }
  // Casting to an unsigned type of the same width zero-extends, so WriteInt16(-2) becomes 0xFFFE
  // and writes FE FF.
  void WriteInt8(char value) override { mFile.WriteLittle(static_cast<uint8_t>(value), 1); }
  void WriteInt16(short value) override { mFile.WriteLittle(static_cast<uint16_t>(value), 2); }
  void WriteInt32(int value) override { mFile.WriteLittle(static_cast<uint32_t>(value), 4); }
  void WriteInt64(int64_t value) override { mFile.WriteLittle(static_cast<uint64_t>(value), 8); }
  void WriteUTF8(const CZvString& value) override { mFile.WriteUTF8(value); }

 private:
  PosixFile mFile;
};

// Reads and writes share one descriptor, so they share one position that Seek and GetFilePointer
// control.
class RandomAccessFile final : public Counted<zvfile::RandomAccessFileItf> {
 public:
  void Open(const CZvString& name, TOpenMode::T openMode) override {
    if (mFile.IsOpen()) Fail(u"File already opened");
    int flags = O_RDWR;
    // ZV_MUST_EXIST checks first so a missing file raises FileNotFoundException. ZV_OPEN_OR_CREATE
    // only adds O_CREAT, and any other mode creates the file and truncates it.
    if (openMode == TOpenMode::ZV_MUST_EXIST) {
      if (!IsRegular(Native(name))) throw zvio::FileNotFoundException(name);
    } else if (openMode == TOpenMode::ZV_OPEN_OR_CREATE) {
      flags |= O_CREAT;
    } else {
      flags |= O_CREAT | O_TRUNC;
    }
    mFile.Open(name, flags);
  }
  void Replace(const CZvString& name) override { mFile.Open(name, O_RDWR | O_CREAT | O_TRUNC); }
  void Close() override { mFile.Close(); }
  int Read(char* buffer, int count) override { return mFile.Read(buffer, count); }
  bool ReadBoolean() override { return ReadInt8() != 0; }
  char ReadInt8() override { return static_cast<char>(mFile.ReadLittle(1)); }
  short ReadInt16() override { return static_cast<short>(mFile.ReadLittle(2)); }
  int ReadInt32() override { return static_cast<int>(mFile.ReadLittle(4)); }
  int64_t ReadInt64() override { return static_cast<int64_t>(mFile.ReadLittle(8)); }
  CZvString ReadUTF8() override { return mFile.ReadUTF8(); }
  void Write(const char* data, int count) override { mFile.Write(data, count); }
  void WriteBoolean(bool value) override { WriteInt8(value ? 1 : 0); }
  void WriteInt8(char value) override { mFile.WriteLittle(static_cast<uint8_t>(value), 1); }
  void WriteInt16(short value) override { mFile.WriteLittle(static_cast<uint16_t>(value), 2); }
  void WriteInt32(int value) override { mFile.WriteLittle(static_cast<uint32_t>(value), 4); }
  void WriteInt64(int64_t value) override { mFile.WriteLittle(static_cast<uint64_t>(value), 8); }
  void WriteUTF8(const CZvString& value) override { mFile.WriteUTF8(value); }
  int GetFilePointer() override { return mFile.GetPosition(); }
  void Seek(int position) override { mFile.Seek(position); }
  int GetSize() override { return mFile.GetSize(); }
  void SetSize(int size) override { mFile.SetSize(size); }

 private:
  PosixFile mFile;
};

template <class T>
SPtr<T> Make() {
  // NewOrThrow allocates the concrete file, and each Allocate method hands on its Get result as
  // the interface pointer.
  return SPtr<T>(NewOrThrow<T>());
}

class FileMgr final : public zvfile::FileMgrItf {
 public:
  // The manager holds no state, so opening and closing it do nothing.
  void Open() override {}
  void Close() override {}
  SPtr<zvfile::ReadFileItf> AllocateReadFile() override { return Make<ReadFile>().Get(); }
  SPtr<zvfile::WriteFileItf> AllocateWriteFile() override { return Make<WriteFile>().Get(); }
  SPtr<zvfile::RandomAccessFileItf> AllocateRandomAccessFile() override {
    return Make<RandomAccessFile>().Get();
  }
  // Nothing for a missing file; a failure is not reported, as on the host bridge.
  void DeleteFile(const CZvString& name) override { ::unlink(Native(name).c_str()); }
  // Nothing for a missing source.
  void CopyFile(const CZvString& source, const CZvString& target) override {
    // A missing or non-regular source returns quietly, while a failed clone throws.
    if (!IsRegular(Native(source))) return;
    if (!NFileOpers::CloneFile(CZavoString(source.c_str()), CZavoString(target.c_str()))) {
      Fail(u"Failed to copy file");
    }
  }
  // Directories give false here, and FolderExists covers them.
  bool FileExists(const CZvString& name) override { return IsRegular(Native(name)); }
  bool FolderExists(const CZvString& name) override {
    struct stat info {};
    return ::stat(Native(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
  TCreateResult::T MkDir(const CZvString& name) override {
    // Every failure throws, so a normal return always reports ZV_CREATED.
    if (!NFileOpers::CreateFolder(CZavoString(name.c_str()))) Fail(u"Failed creating the folder");
    return TCreateResult::ZV_CREATED;
  }
  // Creates only the folder that contains the path, so "a/b/c.txt" creates "a/b".
  TCreateResult::T MkParentDir(const CZvString& path) override { return MkDir(Parent(path)); }
  TRemoveResult::T RmDir(const CZvString& name) override {
    if (!NFileOpers::EraseFolder(CZavoString(name.c_str()))) Fail(u"failed to remove folder");
    return TRemoveResult::ZV_REMOVED;
  }
  TRemoveResult::T RmParentDir(const CZvString& path) override { return RmDir(Parent(path)); }

 private:
  // A backslash is searched for first and a slash only if there is none, so "x\\y/z" splits at
  // index 1 and gives "x". A path with neither throws.
  static CZvString Parent(const CZvString& path) {
    int at = path.lastIndexOf(u'\\');
    if (at < 0) at = path.lastIndexOf(u'/');
    if (at < 0) Fail(u"Illegal path name");
    return path.substring(0, at);
  }
};

}  // namespace

zvfile::FileMgrItf* PosixFileFactory::CreateFileMgr() {
  // The nothrow allocation lets a failure surface as the platform's OutOfMemoryError instead of
  // std::bad_alloc.
  FileMgr* manager = new (std::nothrow) FileMgr;
  if (!manager) zvlang::OutOfMemoryError::ThrowInstance();
  // mLive counts managers created and not yet released.
  ++mLive;
  return manager;
}

void PosixFileFactory::ReleaseFileMgr(zvfile::FileMgrItf*& manager) {
  // A null pointer returns early, so releasing twice through the same variable does not decrement
  // mLive twice.
  if (manager == nullptr) return;
  delete manager;
  manager = nullptr;
  --mLive;
}

}  // namespace usagestats_testing
