/*
 * Tests the three file objects the file manager allocates: the read file, the write file and the
 * random access file. The tests cover the byte layout of typed writes and reads, what reads past
 * the end give, where each open call puts the write position, refusal of enciphered files, of a
 * second open and of any call on an unopened file, platform open failures, the random access open
 * modes, and writes the disk cannot take. Each test works on behave_storage.bin in a fresh
 * sandbox, allocates its files from a manager the fixture owns, and compares the trace lines
 * CLogCapture catches.
 */
#include <hostbridge/zavo_file_factory.h>
#include <hostbridge/zavo_files.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>

#include "support/hostbridge_testing.h"

namespace {

using contracts_testing::ReadAll;
using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using hostbridge_testing::Line;
using hostbridge_testing::LinesOf;
using hostbridge_testing::Thrown;
using hostbridge_testing::Utf8;
using hostbridge_testing::Z;
using hostbridge_testing::Zv;
using zvlang::CZvString;
namespace fs = std::filesystem;

// Unit numbers of the random access, read and write files, matched by Line and, through a
// failure's unit, by LinesOf.
constexpr int32_t kRandom = 405;
constexpr int32_t kRead = 406;
constexpr int32_t kWrite = 409;

class FilesTest : public testing::Test {
 protected:
  // Each call allocates a new file object, so every table case that calls it gets its own.
  SPtr<zvfile::ReadFileItf> NewRead() { return mMgr.AllocateReadFile(); }
  SPtr<zvfile::WriteFileItf> NewWrite() { return mMgr.AllocateWriteFile(); }
  SPtr<zvfile::RandomAccessFileItf> NewRandom() { return mMgr.AllocateRandomAccessFile(); }

  Sandbox mBox;
  // Built from mBox, which must therefore stay declared before it; mName is the same path as the
  // zvlang string the files take.
  fs::path mPath = mBox.Work() / "behave_storage.bin";
  CZvString mName = Zv(mPath);
  CZavoFileMgr mMgr;
};

// The files add no layout of their own: the bytes are IFile's (docs/file-formats.md), and a
// boolean is one byte.
TEST_F(FilesTest, TypedWritesGiveThePlatformLayoutAndReadBack) {
  SPtr<zvfile::WriteFileItf> out = NewWrite();
  out->Open(mName);
  out->WriteBoolean(true);
  out->WriteBoolean(false);
  out->WriteInt8(-2);
  // Integers are little-endian: 0x1234 is stored as 34 12, and -2 as an int32 as FE FF FF FF.
  out->WriteInt16(0x1234);
  out->WriteInt32(-2);
  out->WriteInt64(0x0102030405060708LL);
  // WriteUTF8 writes a four-byte little-endian length, then the UTF-8 bytes: h and the two bytes
  // of é make a length of 3.
  out->WriteUTF8(u"h\u00E9");
  // Write copies raw bytes, a zero among them, with no length before them.
  out->Write("\x00z", 2);
  out->Close();
  // Two booleans, int8, int16, int32, int64, a length of 4 with 3 text bytes, then 2 raw bytes: 26
  // in all. The length is passed because the text holds zero bytes.
  const std::string want(
      "\x01\x00"
      "\xFE"
      "\x34\x12"
      "\xFE\xFF\xFF\xFF"
      "\x08\x07\x06\x05\x04\x03\x02\x01"
      "\x03\x00\x00\x00"
      "h\xC3\xA9"
      "\x00z",
      2 + 1 + 2 + 4 + 8 + 7 + 2);
  EXPECT_EQ(ReadAll(mPath), want);

  SPtr<zvfile::ReadFileItf> in = NewRead();
  in->Open(mName);
  EXPECT_TRUE(in->ReadBoolean());
  EXPECT_FALSE(in->ReadBoolean());
  EXPECT_EQ(in->ReadInt8(), -2);
  EXPECT_EQ(in->ReadInt16(), 0x1234);
  EXPECT_EQ(in->ReadInt32(), -2);
  EXPECT_EQ(in->ReadInt64(), 0x0102030405060708LL);
  EXPECT_EQ(Utf8(in->ReadUTF8()), "h\xC3\xA9");
  char rest[4] = {};
  // Read returns how many bytes it got: 2 of the 4 asked for, since the file ends there.
  EXPECT_EQ(in->Read(rest, 4), 2);
  EXPECT_EQ(std::string(rest, 2), std::string("\x00z", 2));
  in->Close();
}

TEST_F(FilesTest, TypedReadsAtTheEndThrowNothingAndGiveZero) {
  WriteAll(mPath, "\x07");
  SPtr<zvfile::ReadFileItf> in = NewRead();
  in->Open(mName);
  EXPECT_EQ(in->ReadInt32(), 0);  // one byte is not an int32
  EXPECT_EQ(in->ReadInt8(), 7);   // and the failed read consumed nothing
  // With the one byte consumed, every typed read gives zero, false or an empty string, and none
  // throws.
  EXPECT_EQ(in->ReadInt8(), 0);
  EXPECT_EQ(in->ReadInt16(), 0);
  EXPECT_EQ(in->ReadInt64(), 0);
  EXPECT_FALSE(in->ReadBoolean());
  EXPECT_TRUE(in->ReadUTF8().isEmpty());
  char buffer[4];
  // A raw read at the end returns 0 rather than throwing.
  EXPECT_EQ(in->Read(buffer, 4), 0);
}

// Open writes over an existing file from its start and keeps the rest; appending starts at the
// end; Replace leaves only what is written after it.
TEST_F(FilesTest, WriteFileOpenPositions) {
  struct Case {
    const char* name;
    std::function<void(zvfile::WriteFileItf&, const CZvString&)> open;
    std::string want;
  } cases[] = {
      {"Open", [](zvfile::WriteFileItf& f, const CZvString& n) { f.Open(n); }, "xyCDEFGH"},
      {"OpenEx",
       [](zvfile::WriteFileItf& f, const CZvString& n) { f.OpenEx(n, zvfile::TEncType::ZV_PLAIN); },
       "xyCDEFGH"},
      {"OpenEx2 start",
       [](zvfile::WriteFileItf& f, const CZvString& n) {
         f.OpenEx2(n, zvfile::TEncType::ZV_PLAIN, zvfile::TOpenPos::ZV_START);
       },
       "xyCDEFGH"},
      {"OpenEx2 end",
       [](zvfile::WriteFileItf& f, const CZvString& n) {
         f.OpenEx2(n, zvfile::TEncType::ZV_PLAIN, zvfile::TOpenPos::ZV_END);
       },
       "ABCDEFGHxy"},
      {"Replace", [](zvfile::WriteFileItf& f, const CZvString& n) { f.Replace(n); }, "xy"},
      {"ReplaceEx",
       [](zvfile::WriteFileItf& f, const CZvString& n) {
         f.ReplaceEx(n, zvfile::TEncType::ZV_PLAIN);
       },
       "xy"},
  };
  // The file is rewritten to ABCDEFGH before each case, so one case's write cannot leak into the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(mPath, "ABCDEFGH");
    SPtr<zvfile::WriteFileItf> out = NewWrite();
    c.open(*out, mName);
    out->Write("xy", 2);
    out->Close();
    EXPECT_EQ(ReadAll(mPath), c.want);
  }
}

TEST_F(FilesTest, WriteFileOpenCreatesAMissingFile) {
  const CZavoString path = Z(mPath);
  CLogCapture capture;
  SPtr<zvfile::WriteFileItf> out = NewWrite();
  // ZV_END on a missing file creates it, so the end is position 0 and the int16 1 becomes the two
  // bytes 01 00.
  out->OpenEx2(mName, zvfile::TEncType::ZV_PLAIN, zvfile::TOpenPos::ZV_END);
  out->WriteInt16(1);
  out->Close();
  EXPECT_EQ(ReadAll(mPath), std::string("\x01\x00", 2));
  // Four write-file lines: the OpenEx2 call with the path and its encoding and position as
  // numbers, a line with the path, the value written, and the close.
  const std::vector<SLogLine> want = {
      Line(10, kWrite, 7, 3, 1363, path + u"|0|1|"),
      Line(10, kWrite, 1, 3, 1357, path + u"|"),
      Line(10, kWrite, 4, 3, 1360, u"1|"),
      Line(10, kWrite, 15, 3, 1371),
  };
  EXPECT_EQ(capture.Lines(), want);
}

// Every enciphered open throws before the file is changed, so ABCD survives all cases. The write
// file's OpenEx traces the same line as OpenEx2, with position 0, the start.
TEST_F(FilesTest, EncipheredFilesAreRefused) {
  const auto enciphered = zvfile::TEncType::ZV_ENCIPHERED;
  const CZavoString path = Z(mPath);
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<SLogLine> lines;
  } cases[] = {
      {"ReadFile::OpenEx",
       [&] { NewRead()->OpenEx(mName, enciphered); },
       {Line(10, kRead, 6, 3, 1255, path + u"|1|"), Line(10, kRead, 7, 1, 1256),
        Line(10, kRead, 8, 3, 1257)}},
      {"WriteFile::OpenEx",
       [&] { NewWrite()->OpenEx(mName, enciphered); },
       {Line(10, kWrite, 6, 3, 1362, path + u"|1|"), Line(10, kWrite, 7, 3, 1363, path + u"|1|0|"),
        Line(10, kWrite, 8, 1, 1364), Line(10, kWrite, 15, 3, 1371)}},
      {"WriteFile::OpenEx2",
       [&] { NewWrite()->OpenEx2(mName, enciphered, zvfile::TOpenPos::ZV_END); },
       {Line(10, kWrite, 7, 3, 1363, path + u"|1|1|"), Line(10, kWrite, 8, 1, 1364),
        Line(10, kWrite, 15, 3, 1371)}},
      {"WriteFile::ReplaceEx",
       [&] { NewWrite()->ReplaceEx(mName, enciphered); },
       {Line(10, kWrite, 13, 3, 1369, path + u"|1|"), Line(10, kWrite, 14, 1, 1370),
        Line(10, kWrite, 15, 3, 1371)}},
  };
  WriteAll(mPath, "ABCD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture capture;
    // The file object is released right after the throw: its destructor closes it.
    EXPECT_EQ(Thrown(c.call), "com.zavo.io.IOException: Encrypting files not yet supported");
    EXPECT_EQ(capture.Lines(), c.lines);
  }
  // A single check after all cases shows that none of them altered the existing file.
  EXPECT_EQ(ReadAll(mPath), "ABCD");
}

// ReadFile::Open and a ZV_MUST_EXIST random open both throw FileNotFoundException with the path,
// and neither creates the file.
TEST_F(FilesTest, MissingFilesAreNotFound) {
  const CZavoString path = Z(mPath);
  {
    CLogCapture capture;
    SPtr<zvfile::ReadFileItf> in = NewRead();
    EXPECT_EQ(Thrown([&] { in->Open(mName); }),
              "com.zavo.io.FileNotFoundException: " + mPath.string());
    const std::vector<SLogLine> want = {Line(10, kRead, 1, 3, 1250, path + u"|"),
                                        Line(10, kRead, 4, 1, 1253, path + u"|")};
    EXPECT_EQ(capture.Lines(), want);
  }
  {
    CLogCapture capture;
    SPtr<zvfile::RandomAccessFileItf> file = NewRandom();
    EXPECT_EQ(Thrown([&] { file->Open(mName, zvfile::TOpenMode::ZV_MUST_EXIST); }),
              "com.zavo.io.FileNotFoundException: " + mPath.string());
    const std::vector<SLogLine> want = {Line(10, kRandom, 1, 3, 1238, path + u"|0|"),
                                        Line(10, kRandom, 4, 1, 1241, path + u"|")};
    EXPECT_EQ(capture.Lines(), want);
  }
  EXPECT_FALSE(fs::exists(mPath));
}

// A folder cannot be opened as a file. (The read file asks whether the file exists first,
// and a folder is no file: that is the not-found case above.)
TEST_F(FilesTest, OpenFailuresOfThePlatform) {
  const fs::path folder = mBox.Work() / "folder";
  fs::create_directories(folder);
  const CZvString name = Zv(folder);
  const CZavoString path = Z(folder);
  struct Case {
    const char* name;
    std::function<void()> call;
    SLogLine failure;
  } cases[] = {
      {"WriteFile::Open", [&] { NewWrite()->Open(name); },
       Line(10, kWrite, 5, 1, 1361, path + u"|")},
      {"WriteFile::Replace", [&] { NewWrite()->Replace(name); },
       Line(10, kWrite, 12, 1, 1368, path + u"|")},
      {"RandomAccessFile::Open",
       [&] { NewRandom()->Open(name, zvfile::TOpenMode::ZV_OPEN_OR_CREATE); },
       Line(10, kRandom, 5, 1, 1242, path + u"|")},
      {"RandomAccessFile::Replace", [&] { NewRandom()->Replace(name); },
       Line(10, kRandom, 9, 1, 1246, path + u"|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture capture;
    EXPECT_EQ(Thrown(c.call), "com.zavo.io.IOException: Failed to open file");
    const std::vector<SLogLine> lines = capture.Lines();
    // The other lines differ from call to call, so only the case's failure line is checked, and it
    // must appear exactly once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.failure), 1);
  }
  EXPECT_TRUE(fs::is_directory(folder));
}

// After a refused second open the first file must still work and the other file stay as it was.
// The three objects are shared by all cases, so each case closes all three, the two it did not
// open among them.
TEST_F(FilesTest, OpeningTwiceIsRefusedAndKeepsTheFirstFile) {
  const fs::path other = mBox.Work() / "other.bin";
  WriteAll(other, "WXYZ");
  struct Case {
    const char* name;
    std::function<void()> openFirst, openAgain, useFirst;
    SLogLine refusal;
  };
  SPtr<zvfile::ReadFileItf> in = NewRead();
  SPtr<zvfile::WriteFileItf> out = NewWrite();
  SPtr<zvfile::RandomAccessFileItf> random = NewRandom();
  const Case cases[] = {
      {"ReadFile", [&] { in->Open(mName); }, [&] { in->Open(Zv(other)); },
       [&] { EXPECT_EQ(in->ReadInt8(), 'A'); }, Line(10, kRead, 2, 1, 1251)},
      {"WriteFile::Open", [&] { out->Open(mName); }, [&] { out->Open(Zv(other)); },
       [&] { out->Write("a", 1); }, Line(10, kWrite, 2, 1, 1358)},
      {"WriteFile::Replace", [&] { out->Open(mName); }, [&] { out->Replace(Zv(other)); },
       [&] { out->Write("a", 1); }, Line(10, kWrite, 10, 1, 1366)},
      {"RandomAccessFile::Open", [&] { random->Open(mName, zvfile::TOpenMode::ZV_MUST_EXIST); },
       [&] { random->Open(Zv(other), zvfile::TOpenMode::ZV_MUST_EXIST); },
       [&] { EXPECT_EQ(random->ReadInt8(), 'A'); }, Line(10, kRandom, 2, 1, 1239)},
      {"RandomAccessFile::Replace", [&] { random->Open(mName, zvfile::TOpenMode::ZV_MUST_EXIST); },
       [&] { random->Replace(Zv(other)); }, [&] { EXPECT_EQ(random->ReadInt8(), 'A'); },
       Line(10, kRandom, 7, 1, 1244)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(mPath, "ABCD");
    c.openFirst();
    CLogCapture capture;
    EXPECT_EQ(Thrown(c.openAgain), "com.zavo.io.IOException: File already opened");
    const std::vector<SLogLine> lines = capture.Lines();
    // The refusal is the second of exactly two lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.refusal);
    // The read cases expect A, the first byte of ABCD; the write cases write "a" to the file
    // opened first.
    c.useFirst();
    in->Close();
    out->Close();
    random->Close();
    // The refused file was never written to, by any case.
    EXPECT_EQ(ReadAll(other), "WXYZ");
  }
}

// Every data and position call on an object never opened throws the same text and writes only that
// object kind's one refusal line.
TEST_F(FilesTest, EveryOperationOfAFileNotOpenedIsRefused) {
  SPtr<zvfile::ReadFileItf> in = NewRead();
  SPtr<zvfile::WriteFileItf> out = NewWrite();
  SPtr<zvfile::RandomAccessFileItf> random = NewRandom();
  char buffer[2] = {};
  const SLogLine readRefusal = Line(10, kRead, 9, 1, 1258);
  const SLogLine writeRefusal = Line(10, kWrite, 16, 1, 1372);
  const SLogLine randomRefusal = Line(10, kRandom, 11, 1, 1248);
  struct Case {
    const char* name;
    std::function<void()> call;
    SLogLine refusal;
  } cases[] = {
      {"Read::Read", [&] { in->Read(buffer, 2); }, readRefusal},
      {"Read::ReadBoolean", [&] { in->ReadBoolean(); }, readRefusal},
      {"Read::ReadInt8", [&] { in->ReadInt8(); }, readRefusal},
      {"Read::ReadInt16", [&] { in->ReadInt16(); }, readRefusal},
      {"Read::ReadInt32", [&] { in->ReadInt32(); }, readRefusal},
      {"Read::ReadInt64", [&] { in->ReadInt64(); }, readRefusal},
      {"Read::ReadUTF8", [&] { in->ReadUTF8(); }, readRefusal},
      {"Write::Write", [&] { out->Write("a", 1); }, writeRefusal},
      {"Write::WriteBoolean", [&] { out->WriteBoolean(true); }, writeRefusal},
      {"Write::WriteInt8", [&] { out->WriteInt8(1); }, writeRefusal},
      {"Write::WriteInt16", [&] { out->WriteInt16(1); }, writeRefusal},
      {"Write::WriteInt32", [&] { out->WriteInt32(1); }, writeRefusal},
      {"Write::WriteInt64", [&] { out->WriteInt64(1); }, writeRefusal},
      {"Write::WriteUTF8", [&] { out->WriteUTF8(u"a"); }, writeRefusal},
      {"Random::Read", [&] { random->Read(buffer, 2); }, randomRefusal},
      {"Random::ReadInt32", [&] { random->ReadInt32(); }, randomRefusal},
      {"Random::ReadUTF8", [&] { random->ReadUTF8(); }, randomRefusal},
      {"Random::Write", [&] { random->Write("a", 1); }, randomRefusal},
      {"Random::WriteBoolean", [&] { random->WriteBoolean(true); }, randomRefusal},
      {"Random::WriteInt64", [&] { random->WriteInt64(1); }, randomRefusal},
      {"Random::WriteUTF8", [&] { random->WriteUTF8(u"a"); }, randomRefusal},
      {"Random::GetFilePointer", [&] { random->GetFilePointer(); }, randomRefusal},
      {"Random::Seek", [&] { random->Seek(0); }, randomRefusal},
      {"Random::GetSize", [&] { random->GetSize(); }, randomRefusal},
      {"Random::SetSize", [&] { random->SetSize(0); }, randomRefusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture capture;
    EXPECT_EQ(Thrown(c.call), "com.zavo.io.IOException: File not opened");
    EXPECT_EQ(capture.Lines(), std::vector<SLogLine>{c.refusal});
  }
}

// Close writes its line each time, also on a file already closed, and throws nothing; the object
// can then open a file again and reads from its start.
TEST_F(FilesTest, CloseTwiceIsHarmless) {
  WriteAll(mPath, "AB");
  SPtr<zvfile::ReadFileItf> in = NewRead();
  in->Open(mName);
  CLogCapture capture;
  in->Close();
  in->Close();
  const std::vector<SLogLine> want(2, Line(10, kRead, 8, 3, 1257));
  EXPECT_EQ(capture.Lines(), want);
  EXPECT_EQ(Thrown([&] { in->ReadInt8(); }), "com.zavo.io.IOException: File not opened");
  in->Open(mName);  // the object may open a file again
  EXPECT_EQ(in->ReadInt8(), 'A');
}

// The mode decides whether content is kept: MUST_EXIST and OPEN_OR_CREATE keep ABCD, while
// CREATE_NEW and the other in-range value start empty even when the file exists.
TEST_F(FilesTest, RandomAccessOpenModes) {
  struct Case {
    zvfile::TOpenMode::T mode;
    bool exists;
    std::string want;  // after writing "xy" at position 1
  } cases[] = {
      {zvfile::TOpenMode::ZV_MUST_EXIST, true, "AxyD"},
      {zvfile::TOpenMode::ZV_OPEN_OR_CREATE, true, "AxyD"},
      {zvfile::TOpenMode::ZV_OPEN_OR_CREATE, false, std::string("\0xy", 3)},
      {zvfile::TOpenMode::ZV_CREATE_NEW, true, std::string("\0xy", 3)},
      // Any other mode (within the enumeration's range) also starts an empty file.
      {static_cast<zvfile::TOpenMode::T>(3), true, std::string("\0xy", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << (c.exists ? " existing" : " missing"));
    // Removed first, so the missing case really has no file and earlier cases leave nothing
    // behind.
    fs::remove(mPath);
    if (c.exists) WriteAll(mPath, "ABCD");
    SPtr<zvfile::RandomAccessFileItf> file = NewRandom();
    file->Open(mName, c.mode);
    // An empty file is grown to one zero byte so the seek to 1 lands at its end; the result then
    // starts with that zero before xy.
    if (file->GetSize() == 0) file->SetSize(1);  // zero-filled
    file->Seek(1);
    file->Write("xy", 2);
    // Writing two bytes from position 1 leaves the pointer at 3.
    EXPECT_EQ(file->GetFilePointer(), 3);
    EXPECT_EQ(ReadAll(mPath), c.want);  // on disk before Close
    file->Close();
  }
}

TEST_F(FilesTest, RandomAccessReadsWhatItWrote) {
  SPtr<zvfile::RandomAccessFileItf> file = NewRandom();
  WriteAll(mPath, "old content that goes");
  file->Replace(mName);
  // Replace cut the old content to nothing before any write.
  EXPECT_EQ(file->GetSize(), 0);
  file->WriteInt32(0xABCD0003);
  file->WriteUTF8(u"caf\u00E9");
  file->WriteBoolean(true);
  // 4 bytes of int32, a 4-byte length plus 5 UTF-8 bytes for café (é takes two), and 1 for the
  // boolean make 14.
  EXPECT_EQ(file->GetSize(), 4 + 4 + 5 + 1);
  file->Seek(0);
  // ReadInt32 is signed and 0xABCD0003 is above the int32 maximum, so the value is compared as
  // unsigned.
  EXPECT_EQ(static_cast<uint32_t>(file->ReadInt32()), 0xABCD0003u);
  EXPECT_EQ(Utf8(file->ReadUTF8()), "caf\xC3\xA9");
  EXPECT_TRUE(file->ReadBoolean());
  // Cutting to 4 bytes keeps only the int32 and leaves the pointer at 14, past the new end.
  file->SetSize(4);
  EXPECT_EQ(file->GetSize(), 4);
  EXPECT_EQ(file->GetFilePointer(), 14);  // the position stays where it was
  file->Close();
  // Only the int32 survives, little-endian: 03 00 CD AB.
  EXPECT_EQ(ReadAll(mPath), std::string("\x03\x00\xCD\xAB", 4));
}

// A write the platform cannot complete is a failure, never a silent loss: here the process
// may not grow files beyond a limit (set far above what the log file reaches before it rotates).
class FileSizeLimit {
 public:
  // Saves the current limit and the SIGXFSZ disposition, then lowers only the soft limit; the
  // destructor restores both.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &mSaved);
    mSavedSignal = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    rlimit limit = mSaved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mSaved);
    signal(SIGXFSZ, mSavedSignal);
  }

 private:
  rlimit mSaved{};
  sighandler_t mSavedSignal;
};

// Both files are filled to 4 bytes below the limit before it is set, so the fill succeeds. Each
// case then needs more room or a bad position: 9 bytes, 8 for an int64, a 4-byte length plus 10
// text bytes, a size one past the limit, and a seek to -1, which fails on the negative position
// and gets the same text and line.
TEST_F(FilesTest, WritesThatDoNotReachTheDiskThrow) {
  // 4 << 20 is 4 MiB, 4194304 bytes.
  const int limitBytes = 4 << 20;
  SPtr<zvfile::WriteFileItf> out = NewWrite();
  SPtr<zvfile::RandomAccessFileItf> random = NewRandom();
  const fs::path randomPath = mBox.Work() / "random.bin";
  out->Replace(mName);
  random->Replace(Zv(randomPath));
  struct Case {
    const char* name;
    std::function<void()> call;
    SLogLine failure;
  } cases[] = {
      {"Write::Write", [&] { out->Write("123456789", 9); },
       Line(10, kWrite, 18, 1, 1375, u"Write|")},
      {"Write::WriteInt64", [&] { out->WriteInt64(1); },
       Line(10, kWrite, 18, 1, 1375, u"WriteInt64|")},
      {"Write::WriteUTF8", [&] { out->WriteUTF8(u"0123456789"); },
       Line(10, kWrite, 18, 1, 1375, u"WriteUTF8|")},
      {"Random::WriteInt64", [&] { random->WriteInt64(1); },
       Line(10, kRandom, 13, 1, 1376, u"WriteInt64|")},
      {"Random::SetSize", [&] { random->SetSize(limitBytes + 1); },
       Line(10, kRandom, 13, 1, 1376, u"SetSize|")},
      {"Random::Seek", [&] { random->Seek(-1); }, Line(10, kRandom, 13, 1, 1376, u"Seek|")},
  };
  const std::string fill(limitBytes - 4, 'x');
  out->Write(fill.data(), limitBytes - 4);
  random->Write(fill.data(), limitBytes - 4);
  // Set after the fill and restored when the guard leaves scope at the end of the test.
  FileSizeLimit limit(limitBytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture capture;
    EXPECT_EQ(Thrown(c.call), "com.zavo.io.IOException: Failed writing to file");
    // Only the failing file's unit is compared, and its one line names the operation that failed.
    EXPECT_EQ(LinesOf(capture, c.failure.unit), std::vector<SLogLine>{c.failure});
  }
}

}  // namespace
