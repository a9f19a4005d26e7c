// MsgCodecReadResponse into every class of the catalogue; the input's first byte chooses the
// class (modulo the number of classes), the rest is the reply. A reply that reads must write, read and write again to the same
// bytes; nothing may read outside the input, leak, or allocate beyond what it carries.
#include <msgcodec/msgcodec.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "support/fuzz_files.h"
#include "support/fuzz_input.h"

namespace {

// Every message class of the catalogue, in the order of ZAVO_HES_CATALOGUE.
using Factory = std::unique_ptr<CZavoHesClass> (*)();
#define FUZZ_CLASS(Class) []() -> std::unique_ptr<CZavoHesClass> { return std::make_unique<Class>(); },
constexpr Factory kCatalogue[] = {ZAVO_HES_CATALOGUE(FUZZ_CLASS)};
#undef FUZZ_CLASS
constexpr size_t kClasses = sizeof(kCatalogue) / sizeof(kCatalogue[0]);

std::string Written(const CZavoHesClass& message, int& rc) {
  CZavoOutput output(256);
  rc = message.Serialize(output);
  return output.Data() ? std::string(output.Data(), output.DataSize()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zavo_fuzz::FuzzInput in(data, size);
  const size_t index = in.Byte() % kClasses;
  const std::string_view reply = in.Rest();

  std::unique_ptr<CZavoHesClass> message = kCatalogue[index]();
  CZavoInput input(reply.data(), static_cast<uint32_t>(reply.size()));
  CZavoInputParse parse(input);
  const int rc = MsgCodecReadResponse(*message, parse);
  if (input.GetNumExtracted() > reply.size()) zavo_fuzz::Fail("read past the input");
  if (rc != HES_OK) {
    // The text may hold a NUL when it quotes a received name; never more than its length.
    if (parse.GetError() != nullptr && std::strlen(parse.GetError()) > parse.GetErrorLength()) {
      zavo_fuzz::Fail("error text runs past its length");
    }
    return 0;
  }

  // What was read writes (unless it holds text the writer refuses, such as a surrogate pair)
  // and reads back to the same bytes.
  int writeRc = HES_OK;
  const std::string first = Written(*message, writeRc);
  if (writeRc != HES_OK) return 0;
  std::unique_ptr<CZavoHesClass> again = kCatalogue[index]();
  CZavoInput input2(first.data(), static_cast<uint32_t>(first.size()));
  CZavoInputParse parse2(input2);
  if (again->Deserialize(parse2) != HES_OK) zavo_fuzz::Fail("written bytes do not read back");
  if (input2.GetNumExtracted() != first.size()) zavo_fuzz::Fail("written bytes left over");
  const std::string second = Written(*again, writeRc);
  if (writeRc != HES_OK || second != first) zavo_fuzz::Fail("second write differs from the first");
  return 0;
}
