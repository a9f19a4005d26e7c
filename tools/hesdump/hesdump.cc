// hesdump: prints Hessian 1.0 calls, replies and bare values (one after another, from a file or
// standard input) as indented text, read with the codec's value visitor; each message is
// recognised by its first byte ("c" a call, "r" a reply, a value's marker a bare value, such as
// Java's HessianOutput.writeObject leaves). What the codec refuses ends the dump with the
// codec's error text, the byte offset and exit code 1. --catalogue lists the message classes
// the codec knows, with their members in wire order.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dump.h"

namespace {

constexpr int kExitRefused = kDumpRefused;
constexpr int kExitUnreadable = 2;

bool ReadAll(std::FILE* in, std::string& data) {
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), in)) > 0) data.append(chunk, n);
  return !std::ferror(in);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Prints Hessian 1.0 calls and replies, and bare values, one after another, as indented\n"
      "text; each is recognised by its first byte (c a call, r a reply, else a value).\n"
      "Input the codec refuses ends the dump with its error and byte offset (exit code 1);\n"
      "an unreadable input gives exit code 2."};
  std::string file = "-";
  bool catalogue = false;
  app.add_option("file", file, "the messages to print; - or nothing for standard input");
  app.add_flag("--catalogue", catalogue,
               "list the message classes the codec knows, with their members in wire order");
  CLI11_PARSE(app, argc, argv);
  if (catalogue) {
    PrintCatalogue(stdout);
    return 0;
  }

  std::string data;
  std::FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "hesdump: cannot open %s\n", file.c_str());
    return kExitUnreadable;
  }
  const bool read = ReadAll(in, data);
  if (in != stdin) std::fclose(in);
  if (!read) {
    std::fprintf(stderr, "hesdump: cannot read %s\n", file.c_str());
    return kExitUnreadable;
  }
  if (data.size() > UINT32_MAX) {
    std::fprintf(stderr, "hesdump: %s is larger than 4 GiB\n", file.c_str());
    return kExitUnreadable;
  }

  return DumpMessages(data, stdout, stderr) == 0 ? 0 : kExitRefused;
}
