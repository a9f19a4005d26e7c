// Crash safety of the item store, proven at every file operation of a transaction: the process
// ends just before the Nth operation (a forked child), or the Nth operation fails with an
// IOException (in process). Afterwards the folder is reopened: it must hold exactly the items
// committed before the transaction, or after it once the commit finished, field by field, with
// the meta count agreeing with the items file; and the next transaction must work.
#include <gtest/gtest.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/storage.h>
#include <usagestats_testing/crash_points.h>
#include <usagestats_testing/file_fixture.h>

#include <functional>
#include <string>
#include <vector>

namespace zvbehave {
namespace {

using usagestats_testing::ChildEnd;
using usagestats_testing::CountOperations;
using usagestats_testing::Describe;
using usagestats_testing::DescribeReport;
using usagestats_testing::FileServiceTest;
using usagestats_testing::OperationCount;
using usagestats_testing::ReadStoredFiles;
using usagestats_testing::RestoreFolder;
using usagestats_testing::RunCrashingAt;
using usagestats_testing::SampleEvent;
using usagestats_testing::SampleMeasurement;
using usagestats_testing::SnapshotFolder;
using usagestats_testing::StoredFiles;
using Lines = std::vector<std::string>;

struct Item {
  SPtr<Measurement> m;
  SPtr<Event> e;
  std::string Text() const { return m ? Describe(*m) : Describe(*e); }
  int32_t AddTo(Storage& store) const { return m ? store.Add(m) : store.Add(e); }
};

Item M(int seed) { return {SampleMeasurement(seed), {}}; }
Item E(int seed) { return {{}, SampleEvent(seed)}; }

Lines Texts(const std::vector<Item>& items) {
  Lines lines;
  for (const Item& item : items) lines.push_back(item.Text());
  return lines;
}

Lines ReportOrder(const std::vector<Item>& items) {
  Lines lines;
  for (const Item& item : items) {
    if (item.m) lines.push_back(item.Text());
  }
  for (const Item& item : items) {
    if (item.e) lines.push_back(item.Text());
  }
  return lines;
}

// One transaction as the behaviour manager runs it; true when it reported success.
bool RunTransaction(Storage& store, const std::vector<Item>& items) {
  if (store.StartTransaction() != 0) return false;
  for (const Item& item : items) {
    if (item.AddTo(store) != 0) {
      store.Rollback();
      return false;
    }
  }
  return store.CommitTransaction() == 0;
}

const char kMarkerDelete[] = "DeleteFile behave_storage.bin.update";

struct Scenario {
  const char* name;
  // Run on an open store of an empty folder: the state before the transaction.
  std::function<void(Storage&)> setup;
  std::vector<Item> before;
  std::vector<Item> added;
};

std::vector<Scenario> Scenarios() {
  return {
      {"one transaction",
       [](Storage& s) { ASSERT_TRUE(RunTransaction(s, {M(0), E(0)})); },
       {M(0), E(0)},
       {M(1)}},
      {"two items in one transaction",
       [](Storage& s) { ASSERT_TRUE(RunTransaction(s, {E(0)})); },
       {E(0)},
       {M(1), E(1)}},
      {"first transaction of an empty store", [](Storage&) {}, {}, {E(2)}},
      {"transaction after a purge",
       [](Storage& s) {
         ASSERT_TRUE(RunTransaction(s, {M(0), E(0)}));
         ASSERT_TRUE(RunTransaction(s, {M(1)}));  // its backups hold M(0), E(0)
         s.PurgeData();
       },
       {},
       {E(3)}},
  };
}

class StorageCrashTest : public FileServiceTest {
 protected:
  SPtr<Storage> Open() { return Storage::Create(ItemsName()); }

  std::filesystem::path Snapshot(const char* name) const { return mSandbox.Root() / name; }

  // Puts the folder in the scenario's state before the transaction and keeps a copy of it.
  SPtr<Storage> Prepare(const Scenario& s) {
    RestoreFolder(Snapshot("empty"), Dir());
    SPtr<Storage> store = Open();
    s.setup(*store);
    SnapshotFolder(Dir(), Snapshot("before"));
    mFaulty.Reset();
    return store;
  }

  // Reopens the folder and checks that it holds exactly expected, then that a transaction
  // works on it. The folder is left as the check found it.
  void ExpectReopenHolds(const std::vector<Item>& expected) {
    SnapshotFolder(Dir(), Snapshot("check"));
    SPtr<Storage> store = Open();
    ASSERT_FALSE(store.IsNull());
    EXPECT_EQ(store->NumItems(), static_cast<int32_t>(expected.size()));
    ExpectFiles(Texts(expected));
    zavo::cl::ReqBehavior report;
    EXPECT_EQ(store->GetData(report, 0, 0), 0);
    EXPECT_EQ(DescribeReport(report), ReportOrder(expected));
    std::vector<Item> next = expected;
    next.push_back(M(9));
    EXPECT_TRUE(RunTransaction(*store, {M(9)}));
    ExpectFiles(Texts(next));
    EXPECT_EQ(Open()->NumItems(), static_cast<int32_t>(next.size()));
    store = SPtr<Storage>();
    RestoreFolder(Snapshot("check"), Dir());
  }

  void ExpectFiles(const Lines& expected) {
    const StoredFiles files = ReadStoredFiles(ItemsPath());
    EXPECT_TRUE(files.metaValid);
    EXPECT_EQ(files.metaCount, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(files.items, expected);
    EXPECT_EQ(files.itemsBytes, files.wholeBytes) << "bytes after the last record";
  }

  void SetUp() override {
    FileServiceTest::SetUp();
    SnapshotFolder(Dir(), Snapshot("empty"));
  }
};

std::vector<Item> Join(std::vector<Item> a, const std::vector<Item>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int64_t LastIndexOf(const std::vector<std::string>& log, const std::string& line) {
  for (size_t i = log.size(); i > 0; --i) {
    if (log[i - 1] == line) return static_cast<int64_t>(i);
  }
  return 0;
}

TEST_F(StorageCrashTest, ProcessEndsBeforeEachOperationOfATransaction) {
  for (const Scenario& s : Scenarios()) {
    SCOPED_TRACE(s.name);
    SPtr<Storage> store = Prepare(s);
    const auto action = [&] { RunTransaction(*store, s.added); };
    const OperationCount count = CountOperations(mFaulty, action);
    ASSERT_TRUE(count.completed);
    // Once the marker is deleted the commit has finished.
    const int64_t commitPoint = LastIndexOf(count.log, kMarkerDelete);
    ASSERT_GT(commitPoint, 0);
    for (int64_t n = 1; n <= count.operations + 1; ++n) {
      SCOPED_TRACE(testing::Message()
                   << "process ends before operation " << n << ": "
                   << (n <= count.operations ? count.log[n - 1] : "(none: completes)"));
      RestoreFolder(Snapshot("before"), Dir());
      ASSERT_EQ(RunCrashingAt(mFaulty, n, action),
                n <= count.operations ? ChildEnd::kCrashed : ChildEnd::kCompleted);
      ExpectReopenHolds(n > commitPoint ? Join(s.before, s.added) : s.before);
    }
  }
}

TEST_F(StorageCrashTest, EachOperationOfATransactionFails) {
  for (const Scenario& s : Scenarios()) {
    SCOPED_TRACE(s.name);
    Prepare(s);
    const OperationCount count = [&] {
      SPtr<Storage> store = Open();
      mFaulty.Reset();
      return CountOperations(mFaulty, [&] { RunTransaction(*store, s.added); });
    }();
    ASSERT_TRUE(count.completed);
    for (int64_t n = 1; n <= count.operations; ++n) {
      const std::string& operation = count.log[n - 1];
      SCOPED_TRACE(testing::Message() << "operation " << n << " fails: " << operation);
      RestoreFolder(Snapshot("before"), Dir());
      SPtr<Storage> store = Open();
      mFaulty.Reset();
      mFaulty.FailAt(n);
      const bool reported = RunTransaction(*store, s.added);
      mFaulty.Reset();
      // Failures of closes and of the marker's deletion are ignored, so the transaction
      // reports success; every other failure is reported and rolled back.
      EXPECT_EQ(reported, operation.find("Close") != std::string::npos || operation == kMarkerDelete);
      const std::vector<Item> inMemory = reported ? Join(s.before, s.added) : s.before;
      EXPECT_EQ(store->NumItems(), static_cast<int32_t>(inMemory.size()));
      // Deleting the marker at commit fails silently by design: the commit reports success
      // but the marker stays, so the next open undoes the transaction: before is expected.
      ExpectReopenHolds(operation == kMarkerDelete ? s.before : inMemory);
      // The same store object goes on from what it reported.
      EXPECT_TRUE(RunTransaction(*store, {E(8)}));
      ExpectFiles(Texts(Join(inMemory, {E(8)})));
    }
  }
}

// A start after a crash in the middle of a transaction recovers from the backups; a crash
// during that recovery leaves the marker, so the next start recovers again.
TEST_F(StorageCrashTest, ProcessEndsDuringRecoveryAtOpen) {
  {
    SPtr<Storage> store = Open();
    ASSERT_TRUE(RunTransaction(*store, {M(0)}));
    ASSERT_EQ(store->StartTransaction(), 0);
    ASSERT_EQ(store->Add(SampleEvent(1)), 0);
    ASSERT_EQ(store->Add(SampleMeasurement(1)), 0);
    // Ends here, uncommitted: the marker and both records stay.
  }
  ASSERT_TRUE(std::filesystem::exists(ItemsPath().string() + ".update"));
  SnapshotFolder(Dir(), Snapshot("interrupted"));
  const auto action = [&] {
    SPtr<Storage> store = Open();
    if (store) RunTransaction(*store, {E(4)});
  };
  mFaulty.Reset();
  const OperationCount count = CountOperations(mFaulty, action);
  ASSERT_TRUE(count.completed);
  const int64_t commitPoint = LastIndexOf(count.log, kMarkerDelete);
  ASSERT_GT(commitPoint, 0);
  for (int64_t n = 1; n <= count.operations + 1; ++n) {
    SCOPED_TRACE(testing::Message()
                 << "process ends before operation " << n << ": "
                 << (n <= count.operations ? count.log[n - 1] : "(none: completes)"));
    RestoreFolder(Snapshot("interrupted"), Dir());
    ASSERT_EQ(RunCrashingAt(mFaulty, n, action),
              n <= count.operations ? ChildEnd::kCrashed : ChildEnd::kCompleted);
    ExpectReopenHolds(n > commitPoint ? std::vector<Item>{M(0), E(4)} : std::vector<Item>{M(0)});
  }
}

}  // namespace
}  // namespace zvbehave
