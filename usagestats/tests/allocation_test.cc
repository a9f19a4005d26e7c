// A report read while allocations fail: every failure either skips the one item whose message
// could not be made or kept (-1039/-1042 allocating it, -1040/-1043 adding it to its list) or
// surfaces as OutOfMemoryError, and nothing leaks or crashes. This program replaces the global
// allocation functions (CoreKit's failing allocator): the nth non-throwing one fails.
#include <gtest/gtest.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/storage.h>
#include <usagestats_testing/file_fixture.h>

#include <set>

#include "failing_allocation.h"

namespace zvbehave {
namespace {

using usagestats_testing::FileServiceTest;

// Reaches the store's item readers.
class ReadingStorage final : public Storage {
 public:
  static SPtr<ReadingStorage> Open(const zvlang::CZvString& path) {
    SPtr<ReadingStorage> store(new ReadingStorage);
    if (store->Construct(path) != 0) return SPtr<ReadingStorage>();
    return store;
  }
  // Reads the first record (its tag, then the item) into report.
  int32_t ReadFirst(const zvlang::CZvString& path, zavo::cl::ReqBehavior& report) {
    zvfile::FileMgrItf* manager = zvfile::FileGlobals::GetFactory().CreateFileMgr();
    SPtr<zvfile::ReadFileItf> file;
    int32_t result = 0;
    try {
      file = manager->AllocateReadFile();
      file->Open(path);
      result = file->ReadInt32() == TAG_MEASUREMENT ? ReadMeasurement(file, report, 0)
                                                    : ReadEvent(file, report, 0);
    } catch (...) {
      file = nullptr;
      zvfile::FileGlobals::GetFactory().ReleaseFileMgr(manager);
      throw;
    }
    file = nullptr;
    zvfile::FileGlobals::GetFactory().ReleaseFileMgr(manager);
    return result;
  }
};

class AllocationTest : public FileServiceTest {};

TEST_F(AllocationTest, EachFailedAllocationSkipsItsItemOrThrows) {
  struct Case {
    const char* name;
    bool measurement;
    std::set<int32_t> codes;  // every code of the kind must show up
  };
  const Case cases[] = {
      {"measurement", true, {0, Storage::E_MEASURE_ALLOC, Storage::E_MEASURE_ADD}},
      {"event", false, {0, Storage::E_EVENT_ALLOC, Storage::E_EVENT_ADD}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPtr<ReadingStorage> store = ReadingStorage::Open(ItemsName());
    ASSERT_FALSE(store.IsNull());
    store->PurgeData();
    ASSERT_EQ(store->StartTransaction(), 0);
    if (c.measurement) {
      ASSERT_EQ(store->Add(usagestats_testing::SampleMeasurement(1)), 0);
    } else {
      ASSERT_EQ(store->Add(usagestats_testing::SampleEvent(1)), 0);
    }
    ASSERT_EQ(store->CommitTransaction(), 0);

    std::set<int32_t> seen;
    bool completed = false;
    for (int n = 1; n < 1000 && !completed; ++n) {
      SCOPED_TRACE(n);
      zavo::cl::ReqBehavior report;
      int32_t result = 1;
      bool fired = false;
      {
        corekit_test::FailingAllocation failing(n);
        try {
          result = store->ReadFirst(ItemsName(), report);
        } catch (const zvlang::OutOfMemoryError&) {
        }
        fired = failing.Fired();
      }
      completed = !fired;
      if (result == 1) continue;  // thrown
      seen.insert(result);
      const int kept = report.measureList.Count() + report.eventList.Count();
      EXPECT_EQ(kept, result == 0 ? 1 : 0);
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(seen, c.codes);
  }
}

}  // namespace
}  // namespace zvbehave
