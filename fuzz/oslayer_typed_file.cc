// OsLayer's typed file reads (IT_FILE) over any file: the input's first bytes are a script of
// reads and seeks, the rest is the file. Each read either gives exactly the value the bytes at
// the position hold, little-endian (docs/file-formats.md), and moves past them, or fails,
// giving 0 or an empty string and leaving the position where it was. ReadUTF8 takes any count
// prefix: it must refuse one larger than the file before allocating it.
//
// Input: steps:u8 step[steps % 33] file. A step's low 3 bits choose the operation
// (ReadInt8, ReadInt16, ReadInt32, ReadInt64, ReadUTF8, Read of (step >> 3) bytes, Seek to
// (step >> 3) * 4, SeekToEnd).
#include <oslayer/class_factory.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "support/fuzz_files.h"
#include "support/fuzz_input.h"

namespace {

using zavo_fuzz::Fail;

uint64_t Little(const std::string& file, int32_t at, int n) {
  uint64_t value = 0;
  for (int i = 0; i < n; ++i) value |= uint64_t{static_cast<uint8_t>(file[at + i])} << (8 * i);
  return value;
}

template <class T, class ReadFn>
void CheckNumber(IFile& f, const std::string& file, ReadFn read) {
  const int32_t at = f.GetPosition();
  T value = 1;
  const bool ok = read(value);
  const int n = sizeof(T);
  if (at + n <= static_cast<int32_t>(file.size())) {
    if (!ok ||
        static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)) != Little(file, at, n)) {
      Fail("a typed read gave another value than the bytes hold");
    }
    if (f.GetPosition() != at + n) Fail("a typed read moved elsewhere");
  } else {
    if (ok || value != 0) Fail("a typed read past the end did not fail with 0");
    if (f.GetPosition() != at) Fail("a failed typed read moved the position");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = (zavo_fuzz::ScratchFolder() / "typed.bin").string();
  zavo_fuzz::FuzzInput in(data, size);
  const std::string_view steps = in.Bytes(in.Byte() % 33);
  const std::string file(in.Rest());
  zavo_fuzz::WriteFileBytes(path, file);

  std::unique_ptr<IFile> f(static_cast<IFile*>(CClassFactory::GetInterface(IT_FILE)));
  if (!f || !f->Open(CZavoString::FromUtf8(path), 0, false, 0)) Fail("cannot open the file");
  if (f->GetSize() != static_cast<int32_t>(file.size())) Fail("GetSize is not the file's size");
  const int32_t size32 = static_cast<int32_t>(file.size());

  for (const char c : steps) {
    const uint8_t step = static_cast<uint8_t>(c);
    const int32_t arg = step >> 3;
    switch (step & 7) {
      case 0:
        CheckNumber<int8_t>(*f, file, [&](int8_t& v) { return f->ReadInt8(v); });
        break;
      case 1:
        CheckNumber<int16_t>(*f, file, [&](int16_t& v) { return f->ReadInt16(v); });
        break;
      case 2:
        CheckNumber<int32_t>(*f, file, [&](int32_t& v) { return f->ReadInt32(v); });
        break;
      case 3:
        CheckNumber<int64_t>(*f, file, [&](int64_t& v) { return f->ReadInt64(v); });
        break;
      case 4: {
        const int32_t at = f->GetPosition();
        CZavoString value(u"x");
        const bool ok = f->ReadUTF8(value);
        const int64_t count =
            at + 4 <= size32 ? static_cast<int32_t>(Little(file, at, 4)) : int64_t{-1};
        if (count >= 0 && at + 4 + count <= size32) {
          if (!ok || f->GetPosition() != at + 4 + count) Fail("a whole string did not read");
          if (value.Str() !=
              CZavoString::FromUtf8(std::string_view(file).substr(at + 4, count)).Str()) {
            Fail("a string read differs from its bytes");
          }
        } else if (ok || !value.IsEmpty() || f->GetPosition() != at) {
          Fail("a string the file cannot hold did not fail in place");
        }
        break;
      }
      case 5: {
        const int32_t at = f->GetPosition();
        std::string buffer(arg, '\0');
        const int32_t got = f->Read(buffer.data(), arg);
        const int32_t expected = std::min(arg, std::max(0, size32 - at));
        if (got != expected || (got > 0 && buffer.compare(0, got, file, at, got) != 0)) {
          Fail("Read gave other bytes than the file holds");
        }
        break;
      }
      case 6:
        if (!f->Seek(arg * 4) || f->GetPosition() != arg * 4) Fail("Seek went elsewhere");
        break;
      default:
        if (!f->SeekToEnd() || f->GetPosition() != size32) Fail("SeekToEnd went elsewhere");
        break;
    }
  }
  f->Close();
  return 0;
}
