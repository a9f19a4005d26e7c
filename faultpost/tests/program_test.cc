// The faultpost program as a user starts it: without argument it sends at once and ends.
#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/report_testing.h"

// The spawned program gets the test's current environment, including the variables the sandbox has
// changed.
extern char** environ;

namespace {

using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using namespace faultpost_testing;
namespace fs = std::filesystem;

// Runs the program with args and returns its exit code; -1 when it did not end within a
// minute (a dialog waiting for a user), after killing it.
int RunProgram(const std::vector<std::string>& args) {
  // FAULTPOST_PROGRAM is both argv[0] and the path posix_spawn runs.
  std::vector<std::string> all = {FAULTPOST_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The strings in all stay alive until spawn returns, so their buffers can serve as argv.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // A spawn failure returns -2, apart from the -1 of a timeout.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // A death by signal maps to 128 plus the signal number; for example, SIGKILL (9) gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // The killed child is reaped so that it does not stay behind as a zombie.
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class ProgramTest : public ::testing::Test {
 protected:
  // The dump and log give the program something to archive. MAILER and MAIL_RECORD route any mail
  // to the recorder and its record file.
  void SetUp() override {
    WriteAll(box.Home() / "CRASH.DMP", "dump");
    WriteAll(box.Home() / "Logs" / "zavo.log", "log\n");
    box.Set("MAILER", RecorderScript());
    box.Set("MAIL_RECORD", Record());
    // No display: a window the program should not open could not open either.
    box.Unset("DISPLAY");
    box.Unset("WAYLAND_DISPLAY");
    box.Unset("QT_QPA_PLATFORM");
  }
  fs::path Record() const { return box.Work() / "mail.txt"; }
  fs::path Archive() const { return box.Home() / "Reports" / "Report.Zip"; }
  fs::path Script(const std::string& name, const std::string& body) {
    const fs::path path = box.Work() / "bin" / name;
    WriteAll(path, "#!/bin/sh\n" + body);
    // 0755 makes the script executable so it can run as a command.
    chmod(path.c_str(), 0755);
    return path;
  }
  Sandbox box;
};

TEST_F(ProgramTest, WithoutArgumentSendsAtOnceAndEndsWithZero) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Qt's own options are not the program's arguments.
  const Case cases[] = {{"no argument", {}}, {"only Qt options", {"-platform", "offscreen"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case deleted the dump and made an archive and a record, so each case starts
    // again from a fresh dump with neither of those.
    fs::remove_all(box.Home() / "Reports");
    fs::remove(Record());
    WriteAll(box.Home() / "CRASH.DMP", "dump");
    ASSERT_EQ(RunProgram(c.args), 0);

    const auto mails = RecordedMails(Record());
    ASSERT_EQ(mails.size(), 1u);
    const SMailto mail = ParseMailto(mails[0]);
    EXPECT_EQ(mail.Field("body"),
              "Zavo Log Files - Please press Send to send to Zavo Support team\r\n");
    EXPECT_EQ(mail.Field("attach"), fs::canonical(Archive()).string());
    // The archive must hold exactly these four entries, in this order.
    const std::vector<std::string> entries = {"CRASH.DMP", "REGISTRY.TXT", "REGISTRY2.TXT",
                                              "zavo.log"};
    EXPECT_EQ(EntryNames(Archive()), entries);
    EXPECT_FALSE(fs::exists(box.Home() / "CRASH.DMP"));
  }
}

TEST_F(ProgramTest, WithoutMailClientEndsQuietlyAndKeepsTheArchive) {
  struct Case {
    const char* name;
    const char* xdgEmail;  // script on the PATH, or none
  };
  const Case cases[] = {
      {"no xdg-email", nullptr},
      {"no mail client configured", "echo 'xdg-email: no method available' >&2\nexit 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(box.Work() / "bin");
    fs::create_directories(box.Work() / "bin");
    if (c.xdgEmail) Script("xdg-email", c.xdgEmail);
    // PATH is only the bin folder, so the fake xdg-email is the one found, or none at all.
    box.Set("PATH", box.Work() / "bin");
    fs::remove_all(box.Home() / "Reports");
    WriteAll(box.Home() / "CRASH.DMP", "dump");

    // The program still ends with 0. It keeps the four-entry archive, and the recorder never runs,
    // so no record file exists.
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(EntryNames(Archive()).size(), 4u);
    EXPECT_FALSE(fs::exists(Record()));
  }
}

}  // namespace
