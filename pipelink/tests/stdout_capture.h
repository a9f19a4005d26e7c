// Records what the process writes to standard output while it lives (file descriptor 1 is
// sent to a temporary file under TMPDIR).
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace pipelink_testing {

class CStdoutCapture {
 public:
  CStdoutCapture() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/stdout-XXXXXX";
    std::fflush(stdout);
    mFile = mkstemp(pattern.data());
    unlink(pattern.c_str());
    mSaved = dup(1);
    dup2(mFile, 1);
  }
  ~CStdoutCapture() {
    Restore();
    if (mFile >= 0) close(mFile);
  }
  CStdoutCapture(const CStdoutCapture&) = delete;
  CStdoutCapture& operator=(const CStdoutCapture&) = delete;

  // Everything written so far; output goes back to the real standard output.
  std::string Text() {
    Restore();
    std::string text;
    char buffer[4096];
    ssize_t n;
    lseek(mFile, 0, SEEK_SET);
    while ((n = read(mFile, buffer, sizeof(buffer))) > 0) text.append(buffer, n);
    return text;
  }

 private:
  void Restore() {
    if (mSaved < 0) return;
    std::fflush(stdout);
    dup2(mSaved, 1);
    close(mSaved);
    mSaved = -1;
  }

  int mFile = -1;
  int mSaved = -1;
};

}  // namespace pipelink_testing
