// Crash points: run an action in a child process that ends just before its Nth file
// operation, then look at what the files hold, for every N. The parent's objects are copied
// into the child by fork, so the action may use a store the parent opened; the parent then
// reopens the folder to check it.
//
//   const OperationCount count = CountOperations(faulty, action);
//   for (int64_t n = 1; n <= count.operations; ++n) {
//     RestoreFolder(snapshot, folder);
//     ASSERT_EQ(RunCrashingAt(faulty, n, action), ChildEnd::kCrashed);
//     ... reopen and check ...
//   }
#pragma once

#include <usagestats_testing/fault_file_service.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace usagestats_testing {

struct OperationCount {
  int64_t operations = 0;
  std::vector<std::string> log;  // one line per operation
  bool completed = false;        // the child ran the action to its end
};

// Runs action in a child process with faulty counting and returns what it did. The files are
// changed as the action changes them.
OperationCount CountOperations(FaultyFileFactory& faulty, const std::function<void()>& action);

enum class ChildEnd { kCrashed, kCompleted, kFailed };

// Runs action in a child process that ends just before its nth file operation. kCompleted
// when the action finished with fewer operations, kFailed for any other end (a signal, an
// exception that escaped).
ChildEnd RunCrashingAt(FaultyFileFactory& faulty, int64_t n, const std::function<void()>& action);

// A copy of folder's files (flat) into snapshot, and back: the folder then holds exactly the
// snapshot's files.
void SnapshotFolder(const std::filesystem::path& folder, const std::filesystem::path& snapshot);
void RestoreFolder(const std::filesystem::path& snapshot, const std::filesystem::path& folder);

}  // namespace usagestats_testing
