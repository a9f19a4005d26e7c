/*
 * Runs a test action in a forked child so that FaultyFileFactory can end it at a chosen file
 * operation, and copies a folder's files aside and back between runs. CountOperations learns how
 * many operations the action makes from the child's count and log, sent back through a pipe.
 * RunCrashingAt reads only the child's exit status, where kCrashExitCode marks a planned crash.
 * Each child calls Reset before its action, so counting starts from 1 in every run, whatever the
 * parent counted before fork.
 */
#include <sys/wait.h>
#include <unistd.h>
#include <usagestats_testing/crash_points.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace usagestats_testing {
namespace {

void WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    // A partial write advances data and loops for the rest; EINTR retries, and any other error
    // drops whatever is left.
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    // Reads until end of file, which comes only once the child has exited and the parent's own
    // write end is closed.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

OperationCount CountOperations(FaultyFileFactory& faulty, const std::function<void()>& action) {
  int fds[2];
  OperationCount result;
  if (::pipe(fds) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    faulty.Reset();
    action();
    // count, then one log line each
    std::string text = std::to_string(faulty.Operations()) + "\n";
    for (const std::string& line : faulty.Log()) text += line + "\n";
    // The _exit that follows skips the destructors and atexit handlers copied from the parent.
    WriteAll(fds[1], text);
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent closed its write end first; otherwise ReadAll would never see end of file.
  const std::string text = pid > 0 ? ReadAll(fds[0]) : std::string();
  ::close(fds[0]);
  if (pid < 0) return result;
  const int status = Wait(pid);
  result.completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  size_t at = text.find('\n');
  // A child that died before writing leaves no count, so operations stays 0.
  if (at == std::string::npos) return result;
  result.operations = std::stoll(text.substr(0, at));
  while (at + 1 < text.size()) {
    const size_t next = text.find('\n', at + 1);
    result.log.push_back(text.substr(at + 1, next - at - 1));
    at = next;
  }
  return result;
}

ChildEnd RunCrashingAt(FaultyFileFactory& faulty, int64_t n, const std::function<void()>& action) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    faulty.Reset();
    faulty.CrashAt(n);
    action();
    ::_exit(0);
  }
  if (pid < 0) return ChildEnd::kFailed;
  const int status = Wait(pid);
  if (!WIFEXITED(status)) return ChildEnd::kFailed;
  // Exit 0 means the action finished with fewer than n operations; n of 0 plans no crash at all.
  if (WEXITSTATUS(status) == kCrashExitCode) return ChildEnd::kCrashed;
  return WEXITSTATUS(status) == 0 ? ChildEnd::kCompleted : ChildEnd::kFailed;
}

void SnapshotFolder(const std::filesystem::path& folder, const std::filesystem::path& snapshot) {
  std::filesystem::remove_all(snapshot);
  std::filesystem::create_directories(snapshot);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      std::filesystem::copy_file(entry.path(), snapshot / entry.path().filename());
    }
  }
}

void RestoreFolder(const std::filesystem::path& snapshot, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Removes entries whose names the snapshot lacks, folders included, so files the action
    // created go away before the copies come back.
    if (!std::filesystem::exists(snapshot / entry.path().filename())) {
      std::filesystem::remove_all(entry.path());
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(snapshot)) {
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace usagestats_testing
