// Starts pipelink_pipe_peer (its path is compiled in) and waits for it.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace pipelink_testing {

class CPeerProcess {
 public:
  explicit CPeerProcess(std::vector<std::string> args) {
    args.insert(args.begin(), PIPELINK_PEER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&mPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) mPid = -1;
  }
  ~CPeerProcess() { Wait(); }
  CPeerProcess(const CPeerProcess&) = delete;
  CPeerProcess& operator=(const CPeerProcess&) = delete;

  bool Started() const { return mPid > 0; }
  // The exit code, or -1 when it did not start or did not exit normally.
  int Wait() {
    if (mPid > 0) {
      int status = 0;
      while (waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
      }
      mCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      mPid = -1;
    }
    return mCode;
  }

 private:
  pid_t mPid = -1;
  int mCode = -1;
};

}  // namespace pipelink_testing
