// The open files of the DiskIo services: CZavoReadFile, CZavoWriteFile and
// CZavoRandomAccessFile, each over one OsLayer IT_FILE object. They add no layout of their
// own: typed values are stored as IFile stores them (docs/file-formats.md).
//
// Failures are thrown: zvio::IOException with the texts below, zvio::FileNotFoundException,
// zvlang::OutOfMemoryError. Every throw is preceded by an error trace. A typed read that the
// file cannot complete (at its end) throws nothing and gives 0 or an empty string.
//
// Reference counts change atomically; one open file is used by one thread at a time.
#pragma once

#include <diskio/file_interfaces.h>
#include <hostbridge/hostbridge_export.h>
#include <oslayer/zavo_string.h>

#include <cstdint>

class IFile;

// Trace unit 406.
class HOSTBRIDGE_EXPORT CZavoReadFile : public zvfile::ReadFileItf {
 public:
  CZavoReadFile();
  int AddRef() const override;
  int Release() const override;
  // "File already opened", "No file ponter", FileNotFoundException, "Failed to open file".
  void Open(const zvlang::CZvString& name) override;
  // "Encrypting files not yet supported" for any encType but plain.
  void OpenEx(const zvlang::CZvString& name, zvfile::TEncType::T encType) override;
  // Harmless when not open.
  void Close() override;
  // Bytes read, 0 at the end. Every read throws "File not opened" before Open.
  int Read(char* buffer, int count) override;
  bool ReadBoolean() override;
  char ReadInt8() override;
  short ReadInt16() override;
  int ReadInt32() override;
  int64_t ReadInt64() override;
  zvlang::CZvString ReadUTF8() override;
  ~CZavoReadFile() override;

 private:
  void CheckState() const;

  mutable int32_t mRefCount;
  bool mOpened;
  IFile* mFile;  // may be null when the platform gave none
};

// Trace unit 409. Open writes over an existing file from its start without shortening it;
// Replace starts an empty file; OpenEx2 with TOpenPos::ZV_END appends. What was written is
// durable (it survives a power cut) once Close returns, and so is the name of a file that the
// open created.
class HOSTBRIDGE_EXPORT CZavoWriteFile : public zvfile::WriteFileItf {
 public:
  CZavoWriteFile();
  int AddRef() const override;
  int Release() const override;
  void Open(const zvlang::CZvString& name) override;
  void OpenEx(const zvlang::CZvString& name, zvfile::TEncType::T encType) override;
  void OpenEx2(const zvlang::CZvString& name, zvfile::TEncType::T encType,
               zvfile::TOpenPos::T openPos) override;
  void Replace(const zvlang::CZvString& name) override;
  void ReplaceEx(const zvlang::CZvString& name, zvfile::TEncType::T encType) override;
  void Close() override;
  // Every write throws "File not opened" before Open, and "Failed writing to file" when the
  // platform could not write all of it (a full disk), so that a store never commits a
  // transaction whose bytes are not in the file.
  void Write(const char* data, int count) override;
  void WriteBoolean(bool value) override;
  void WriteInt8(char value) override;
  void WriteInt16(short value) override;
  void WriteInt32(int value) override;
  void WriteInt64(int64_t value) override;
  void WriteUTF8(const zvlang::CZvString& value) override;
  ~CZavoWriteFile() override;

 private:
  void CheckState() const;
  void CheckWritten(bool written, const char16_t* operation) const;

  mutable int32_t mRefCount;
  bool mOpened;
  IFile* mFile;
  // The path while the open file is one that this Open or Replace created: Close makes its
  // name durable in its folder. Empty otherwise.
  CZavoString mCreatedPath;
};

// Trace unit 405. Every write is flushed to the disk before it returns; Close makes the name of
// a file that the open created durable.
class HOSTBRIDGE_EXPORT CZavoRandomAccessFile : public zvfile::RandomAccessFileItf {
 public:
  CZavoRandomAccessFile();
  int AddRef() const override;
  int Release() const override;
  // ZV_MUST_EXIST: FileNotFoundException for a missing file; ZV_OPEN_OR_CREATE keeps an
  // existing file's content; any other mode starts an empty file.
  void Open(const zvlang::CZvString& name, zvfile::TOpenMode::T openMode) override;
  void Replace(const zvlang::CZvString& name) override;
  void Close() override;
  int Read(char* buffer, int count) override;
  bool ReadBoolean() override;
  char ReadInt8() override;
  short ReadInt16() override;
  int ReadInt32() override;
  int64_t ReadInt64() override;
  zvlang::CZvString ReadUTF8() override;
  // Writes, Seek and SetSize throw "Failed writing to file" when the platform refuses them.
  void Write(const char* data, int count) override;
  void WriteBoolean(bool value) override;
  void WriteInt8(char value) override;
  void WriteInt16(short value) override;
  void WriteInt32(int value) override;
  void WriteInt64(int64_t value) override;
  void WriteUTF8(const zvlang::CZvString& value) override;
  int GetFilePointer() override;
  void Seek(int position) override;
  int GetSize() override;
  void SetSize(int size) override;
  ~CZavoRandomAccessFile() override;

 private:
  void CheckState() const;
  void CheckWritten(bool written, const char16_t* operation) const;

  mutable int32_t mRefCount;
  bool mOpened;
  IFile* mFile;
  CZavoString mCreatedPath;  // as in CZavoWriteFile
};
