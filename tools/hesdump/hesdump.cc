// hesdump: prints Hessian 1.0 calls and replies (one after another, from a file or standard
// input) as indented text, read with the codec's value visitor. What the codec refuses ends the
// dump with the codec's error text, the byte offset and exit code 1.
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
      "Prints Hessian 1.0 calls and replies, one after another, as indented text.\n"
      "Input the codec refuses ends the dump with its error and byte offset (exit code 1);\n"
      "an unreadable input gives exit code 2."};
  std::string file = "-";
  app.add_option("file", file, "the messages to print; - or nothing for standard input");
  CLI11_PARSE(app, argc, argv);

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
