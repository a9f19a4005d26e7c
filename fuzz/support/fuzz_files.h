// Files for fuzz targets that read what is on disk: one private folder per process, made on
// first use under TMPDIR and removed at exit.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zavo_fuzz {

// The folder of this process, created once.
const std::filesystem::path& ScratchFolder();

// Writes bytes as the whole content of path (created or truncated).
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The whole content of path; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Removes every entry of the folder, leaving it empty.
void EmptyFolder(const std::filesystem::path& folder);

// Calls abort() with the message on standard error: the fuzzer keeps the input that did it.
[[noreturn]] void Fail(const char* what);

}  // namespace zavo_fuzz
