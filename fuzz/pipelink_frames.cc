// CIPCMsg::ReadClientMsg and ReadServerMsg over an in-memory pipe fed by the input, message
// after message until a read fails. Every frame read must be the frame that writing its number,
// flag and body gives back, character for character.
//
// Input: mode:u8 rest. mode bit 0: server frames (else client frames); bit 1: rest is Latin-1,
// one character per byte (else UTF-16LE units).
#include <pipelink/pipelink.h>

#include <cstdint>
#include <string>
#include <utility>

#include "support/fuzz_files.h"
#include "support/fuzz_input.h"

namespace {

// Reads come from the input in order, writes are kept.
class MemoryPipe : public IZavoPipe {
 public:
  explicit MemoryPipe(std::u16string incoming) : mIncoming(std::move(incoming)) {}

  bool Write(const CZavoString& text) override {
    mWritten += text.Str();
    return true;
  }
  bool Read(CZavoString& out, int count) override {
    if (count < 0 || static_cast<size_t>(count) > mIncoming.size() - mAt) return false;
    out = CZavoString(std::u16string_view(mIncoming).substr(mAt, count));
    mAt += count;
    return true;
  }
  CZavoString GetName() const override { return u"fuzz"; }

  size_t At() const { return mAt; }
  const std::u16string& Incoming() const { return mIncoming; }
  std::u16string TakeWritten() { return std::exchange(mWritten, std::u16string()); }

 private:
  std::u16string mIncoming;
  size_t mAt = 0;
  std::u16string mWritten;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zavo_fuzz::FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const bool server = mode & 1;
  MemoryPipe pipe((mode & 2) ? zavo_fuzz::Latin1Units(in.Rest())
                             : zavo_fuzz::Utf16Units(in.Rest()));
  MemoryPipe echo(u"");

  for (;;) {
    const size_t start = pipe.At();
    int number = -1;
    bool flag = false;
    CZavoString body;
    const bool read = server ? zavo::CIPCMsg::ReadServerMsg(&pipe, number, flag, body)
                             : zavo::CIPCMsg::ReadClientMsg(&pipe, number, body);
    if (!read) break;
    std::u16string frame = pipe.Incoming().substr(start, pipe.At() - start);
    // Any flag character reads as a bool; only "0" and "1" are written.
    if (server && frame[3] != u'0' && frame[3] != u'1') frame[3] = flag ? u'1' : u'0';
    const bool written = server ? zavo::CIPCMsg::WriteServerMsg(&echo, number, body, flag)
                                : zavo::CIPCMsg::WriteClientMsg(&echo, number, body);
    if (!written) zavo_fuzz::Fail("a frame read does not write");
    if (echo.TakeWritten() != frame) zavo_fuzz::Fail("a frame read writes differently");
  }
  return 0;
}
