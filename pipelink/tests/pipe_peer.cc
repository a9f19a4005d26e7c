// The other process of the two-process pipe tests: pipelink_pipe_peer SCRIPT ARGS...
//
//   echo PATH          connects to PATH; answers every client message with a server message
//                      of the same number and body, flag set for odd numbers; exits 0 when
//                      the other side closes between two messages
//   half-header PATH   connects to PATH, writes 5 characters of a header and closes
//   tester-file FOLDER NAME
//                      writes three lines to the harness's output log and returns, so that
//                      the END banner is written at exit
#include <pipelink/pipelink.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int Echo(const char* path) {
  std::unique_ptr<zavo::CLocalPipe> pipe = zavo::CLocalPipe::Connect(path);
  if (!pipe) return 10;
  for (;;) {
    int number = -1;
    CZavoString body;
    if (!zavo::CIPCMsg::ReadClientMsg(pipe.get(), number, body)) {
      // A clean end leaves no number behind; a broken frame does.
      return number == -1 ? 0 : 11;
    }
    if (!zavo::CIPCMsg::WriteServerMsg(pipe.get(), number, body, number % 2 == 1)) return 12;
  }
}

int HalfHeader(const char* path) {
  std::unique_ptr<zavo::CLocalPipe> pipe = zavo::CLocalPipe::Connect(path);
  if (!pipe) return 10;
  return pipe->Write(u"00700") ? 0 : 12;
}

int TesterFile(const char* folder, const char* name) {
  zavo::CTesterFile& file = zavo::CTesterFile::GetInstance();
  if (!file.Init(folder, name)) return 10;
  file.Write(u"one");
  file.Write(u"two \u00E9");
  file.Write(u"three");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "echo") == 0) return Echo(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "half-header") == 0) return HalfHeader(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "tester-file") == 0) return TesterFile(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: pipelink_pipe_peer echo|half-header PATH | tester-file FOLDER NAME\n");
  return 2;
}
