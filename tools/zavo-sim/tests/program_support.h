// Runs zavo-sim (and hesdump) as a user would, in folders of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zavosim_testing {

struct RunResult {
  int code = -1;
  std::string output;  // standard output and error together
};

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A fresh folder for the test below TMPDIR, with the four folders the libraries read.
class Folders {
 public:
  Folders() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const char* tmp = std::getenv("TMPDIR");
    mRoot = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
            (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(mRoot);
    for (const char* sub : {"home", "config", "data", "machine", "work", "tmp"}) {
      std::filesystem::create_directories(mRoot / sub);
    }
  }
  const std::filesystem::path& Root() const { return mRoot; }
  std::filesystem::path Home() const { return mRoot / "home"; }
  std::filesystem::path Machine() const { return mRoot / "machine"; }
  std::filesystem::path Work() const { return mRoot / "work"; }
  std::filesystem::path Tmp() const { return mRoot / "tmp"; }

  // The environment of a run: TMPDIR of the test's own, and the four folders set (the
  // default) or left unset.
  std::string Environment(bool setFolders) const {
    // env takes its options before the assignments.
    std::string env = "env -u ZAVO_LOG_LEVEL";
    if (!setFolders) env += " -u ZAVO_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u ZAVO_MACHINE_CONFIG";
    env += " TMPDIR=" + ShellQuote(Tmp().string()) + " TZ=UTC";
    if (setFolders) {
      env += " ZAVO_HOME=" + ShellQuote(Home().string()) +
             " XDG_CONFIG_HOME=" + ShellQuote((mRoot / "config").string()) +
             " XDG_DATA_HOME=" + ShellQuote((mRoot / "data").string()) +
             " ZAVO_MACHINE_CONFIG=" + ShellQuote(Machine().string());
    }
    return env;
  }

  RunResult Program(const std::string& program, const std::vector<std::string>& args,
              bool setFolders = true) const {
    const std::filesystem::path out = mRoot / "output.txt";
    std::string command = "cd " + ShellQuote(Work().string()) + " && " + Environment(setFolders) + " " +
              ShellQuote(program);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    command += " > " + ShellQuote(out.string()) + " 2>&1 < /dev/null";
    RunResult run;
    const int status = std::system(command.c_str());
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
  }

  static int RunShell(const std::string& command) {
    const std::string line = "bash -c " + ShellQuote(command);
    return std::system(line.c_str());
  }

  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = Work() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

 private:
  std::filesystem::path mRoot;
};

inline int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace zavosim_testing
