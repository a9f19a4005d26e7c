// Runs hostbridge_probe as a child process with the test's environment: its commands on the
// command line, its standard output read line by line, its standard input held open until
// Finish (for the "wait" command).
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace hostbridge_testing {

class ProbeProcess {
 public:
  explicit ProbeProcess(const std::vector<std::string>& commands) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::vector<std::string> args{HOSTBRIDGE_PROBE};
    args.insert(args.end(), commands.begin(), commands.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&mPid, HOSTBRIDGE_PROBE, &actions, nullptr, argv.data(), environ) != 0) {
      mPid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    mToChild = toChild[1];
    mFromChild = fromChild[0];
  }
  ~ProbeProcess() { Finish(); }
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  bool Started() const { return mPid > 0; }

  // The next line of output without its line end; false at the end of the output.
  bool ReadLine(std::string& line) {
    line.clear();
    char c;
    while (::read(mFromChild, &c, 1) == 1) {
      if (c == '\n') return true;
      line += c;
    }
    return !line.empty();
  }

  // Closes the child's input, reads the rest of its output and waits for it to end.
  std::vector<std::string> Finish() {
    std::vector<std::string> lines;
    if (mToChild >= 0) ::close(mToChild);
    mToChild = -1;
    if (mFromChild >= 0) {
      for (std::string line; ReadLine(line);) lines.push_back(line);
      ::close(mFromChild);
      mFromChild = -1;
    }
    if (mPid > 0) {
      int status = 0;
      ::waitpid(mPid, &status, 0);
      mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      mPid = -1;
    }
    return lines;
  }

  int ExitCode() const { return mExitCode; }

 private:
  pid_t mPid = -1;
  int mToChild = -1;
  int mFromChild = -1;
  int mExitCode = -1;
};

// Runs the probe to its end; its output lines.
inline std::vector<std::string> RunProbe(const std::vector<std::string>& commands,
                                         int* exitCode = nullptr) {
  ProbeProcess probe(commands);
  std::vector<std::string> lines = probe.Finish();
  if (exitCode) *exitCode = probe.ExitCode();
  return lines;
}

}  // namespace hostbridge_testing
