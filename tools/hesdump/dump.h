// DumpMessages: Hessian 1.0 calls, replies and bare values, one after another, printed as
// indented text with the codec's value visitor. Shared by the hesdump program and its fuzz
// target.
#pragma once

#include <cstdio>
#include <string_view>

// What the codec refuses ends the dump: the text printed so far goes to out, the codec's error
// text and byte offset to err. data holds at most 4 GiB.
constexpr int kDumpRefused = 1;

// 0 when every message was printed, else kDumpRefused.
int DumpMessages(std::string_view data, std::FILE* out, std::FILE* err);

// One line per catalogue class: its wire type name, then its members in wire order.
void PrintCatalogue(std::FILE* out);
