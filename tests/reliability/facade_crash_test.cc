// A zavo-sim day through the real facade and HostBridge's file services, with the process ended
// (a forked child calling _exit) just before each file operation in turn: every operation of
// the first hundred, then every tenth, and the last. After each, a new process opens the same
// install folder; the store it recovers, and the report it builds, hold exactly the items
// committed before the crash: nothing lost, nothing duplicated, nothing half written.
//
// To look into one point: ZAVO_CRASH_LOG=1 prints the day's file operations and items,
// ZAVO_CRASH_ONLY=N tries the crash before operation N alone.
#include <contracts_testing/sandbox.h>
#include <diskio/file_globals.h>
#include <gtest/gtest.h>
#include <hostbridge/cross_platform.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <sys/wait.h>
#include <unistd.h>
#include <usagestats_testing/crash_points.h>
#include <usagestats_testing/fault_file_service.h>
#include <usagestats_testing/items_file.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "day_scenario.h"
#include "player.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;
using usagestats_testing::ChildEnd;
using usagestats_testing::FaultyFileFactory;

constexpr const char* kCommit = "DeleteFile behave_storage.bin.update";

// Forwards to the factory the facade installed, once it has (the facade installs its own
// services when it is built; the crash points wrap them).
class InstalledFactory final : public zvfile::FileFactoryItf {
 public:
  zvfile::FileMgrItf* CreateFileMgr() override { return mTarget->CreateFileMgr(); }
  void ReleaseFileMgr(zvfile::FileMgrItf*& manager) override { mTarget->ReleaseFileMgr(manager); }
  zvfile::FileFactoryItf* mTarget = nullptr;
};

// What a new process finds in the install folder.
struct Recovered {
  std::vector<std::string> stored;  // the items file's whole records, in order
  int32_t metaCount = -1;
  bool wholeFile = false;           // nothing after the last whole record
  std::vector<std::string> report;  // measurements, then events
};

// Server times that a report fills in from the local time depend on the clock offset the
// recovering process knows; they are left out of the comparison of reports.
std::string WithoutServerTime(std::string item) {
  for (const char* field : {"crTmSrvr=", "evTmSrvr="}) {
    const size_t at = item.find(field);
    if (at == std::string::npos) continue;
    const size_t from = at + std::string(field).size();
    const size_t end = item.find(' ', from);
    item.replace(from, (end == std::string::npos ? item.size() : end) - from, "*");
  }
  return item;
}

std::vector<std::string> ReportOf(const std::vector<std::string>& stored) {
  std::vector<std::string> measures, events;
  for (const std::string& item : stored) {
    (item[0] == 'M' ? measures : events).push_back(WithoutServerTime(item));
  }
  measures.insert(measures.end(), events.begin(), events.end());
  return measures;
}

class FacadeCrashTest : public testing::Test {
 protected:
  void SetUp() override {
    mInstall = mBox.Home();
    mOptions.dayStartGmtMs = 1780272000000LL;  // 2026-06-01 00:00 UTC
    mOptions.runDir = (mBox.Work() / "run").string();
    zavosim::PrepareNetwork(mOptions.runDir);
    mDay = zavosim::ParseScenario(zavosim::kDayScenario);
    // Reports go over HTTP: the day's events alone are played.
    std::erase_if(mDay.steps, [](const zavosim::Step& s) { return s.op == zavosim::Op::kReport; });
  }

  // Every run starts from the same machine: an empty install folder, no settings (the day
  // records versions there), the wired interface down.
  void ResetMachine() {
    for (const fs::path& folder : {mInstall, mBox.Config(), mBox.Machine()}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    zavosim::PrepareNetwork(mOptions.runDir);
  }

  // Plays one part of the day as zavo-sim's process for it does, its file operations counted
  // (and broken) by mFaulty.
  std::function<void()> Part(int part) {
    return [this, part] {
      CCrossPlatform::GetInstance();  // its services, the store's recovery
      mInstalled.mTarget = &zvfile::FileGlobals::GetFactory();
      zvfile::FileGlobals::SetFactory(&mFaulty);
      std::ostringstream out;
      zavosim::PlayPart(mDay, part, mOptions, out);
    };
  }

  // A new process opens the install folder and builds a report.
  Recovered Recover() {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      CCrossPlatform& facade = CCrossPlatform::GetInstance();
      const usagestats_testing::StoredFiles files =
          usagestats_testing::ReadStoredFiles(mInstall / "behave_storage.bin");
      zavo::cl::ReqBehavior report;
      std::string text = std::to_string(files.metaCount) + "\n" +
                         (files.wholeBytes == files.itemsBytes ? "1" : "0") + "\n";
      for (const std::string& item : files.items) text += "S" + item + "\n";
      if (facade.GetStatisticsReport(report)) {
        for (const std::string& item : usagestats_testing::DescribeReport(report)) {
          text += "R" + WithoutServerTime(item) + "\n";
        }
      }
      for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Recovered got;
    std::istringstream lines(text);
    std::string line;
    if (std::getline(lines, line)) got.metaCount = std::stoi(line);
    if (std::getline(lines, line)) got.wholeFile = line == "1";
    while (std::getline(lines, line)) {
      (line[0] == 'S' ? got.stored : got.report).push_back(line.substr(1));
    }
    return got;
  }

  contracts_testing::Sandbox mBox;
  fs::path mInstall;
  zavosim::RunOptions mOptions;
  zavosim::Scenario mDay;
  InstalledFactory mInstalled;
  FaultyFileFactory mFaulty{mInstalled};
};

TEST_F(FacadeCrashTest, ANewProcessFindsExactlyTheCommittedItemsAfterACrashAtAnyFileOperation) {
  ASSERT_EQ(mDay.parts, 2) << "the day restarts once";
  // The whole day, counted: its file operations, its commits, and the items it stores.
  std::vector<usagestats_testing::OperationCount> parts;
  ResetMachine();
  for (int part = 0; part < mDay.parts; ++part) {
    parts.push_back(usagestats_testing::CountOperations(mFaulty, Part(part)));
    ASSERT_TRUE(parts.back().completed);
  }
  const Recovered whole = Recover();
  std::vector<std::string> log = parts[0].log;
  log.insert(log.end(), parts[1].log.begin(), parts[1].log.end());
  const int64_t operations = parts[0].operations + parts[1].operations;
  ASSERT_GT(whole.stored.size(), 5u);
  ASSERT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), kCommit)), whole.stored.size())
      << "one commit per stored item";

  if (std::getenv("ZAVO_CRASH_LOG")) {
    std::printf("part 0: %lld operations\n", static_cast<long long>(parts[0].operations));
    for (size_t i = 0; i < log.size(); ++i) std::printf("%zu %s\n", i + 1, log[i].c_str());
    for (const std::string& item : whole.stored) std::printf("%s\n", item.c_str());
  }
  std::vector<int64_t> points;
  for (int64_t n = 1; n <= operations; n += n < 100 ? 1 : 10) points.push_back(n);
  if (points.back() != operations) points.push_back(operations);
  int64_t tried = 0;
  if (const char* only = std::getenv("ZAVO_CRASH_ONLY")) points = {std::atoll(only)};
  for (const int64_t n : points) {
    SCOPED_TRACE("crash before operation " + std::to_string(n) + ": " + log[n - 1]);
    ResetMachine();
    if (n <= parts[0].operations) {
      ASSERT_EQ(usagestats_testing::RunCrashingAt(mFaulty, n, Part(0)), ChildEnd::kCrashed);
    } else {
      ASSERT_EQ(usagestats_testing::RunCrashingAt(mFaulty, 0, Part(0)), ChildEnd::kCompleted);
      ASSERT_EQ(usagestats_testing::RunCrashingAt(mFaulty, n - parts[0].operations, Part(1)),
                ChildEnd::kCrashed);
    }
    const size_t committed =
        static_cast<size_t>(std::count(log.begin(), log.begin() + (n - 1), kCommit));
    const std::vector<std::string> expected(whole.stored.begin(), whole.stored.begin() + committed);
    const Recovered got = Recover();
    ASSERT_EQ(got.stored, expected);
    EXPECT_EQ(got.metaCount, static_cast<int32_t>(committed));
    EXPECT_TRUE(got.wholeFile) << "bytes after the last whole record";
    EXPECT_EQ(got.report, ReportOf(expected));
    ++tried;
  }
  std::printf("file operations in the day: %lld; crash points tried and recovered: %lld\n",
              static_cast<long long>(operations), static_cast<long long>(tried));
}

}  // namespace
