/*
 * Tests Storage, which keeps measurements and events as records in an items file and keeps their
 * count, after a magic value, in a meta file. The tests reach it only through StartTransaction,
 * Add, CommitTransaction, Rollback, PurgeData, GetData and NumItems. Each test opens the store
 * from the fixture's folder and adds items in transactions through Store. It then checks the raw
 * files with ReadStoredFiles and the report with DescribeReport. Failure tests first count the
 * file operations of a clean call through mFaulty, then fail each operation by its 1-based
 * ordinal. They check the returned code, the logged error, unchanged files, and that the next
 * transaction still works.
 */
#include <gtest/gtest.h>
#include <msgcodec/msgcodec_call.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/storage.h>
#include <usagestats_testing/file_fixture.h>
#include <usagestats_testing/recording_logger.h>

#include <string>
#include <vector>

namespace zvbehave {
namespace {

using usagestats_testing::Describe;
using usagestats_testing::DescribeReport;
using usagestats_testing::FileServiceTest;
using usagestats_testing::ReadStoredFiles;
using usagestats_testing::RecordingLogger;
using usagestats_testing::SampleEvent;
using usagestats_testing::SampleMeasurement;
using usagestats_testing::StoredFiles;
using zvlogger::TLogLevel;
using Lines = std::vector<std::string>;

// One item to store: a measurement or an event.
struct Item {
  // Exactly one of m and e is set by M and E; Text picks the measurement when it is present and
  // otherwise dereferences e, so an item with neither would crash.
  SPtr<Measurement> m;
  SPtr<Event> e;
  std::string Text() const { return m ? Describe(*m) : Describe(*e); }
};

// Tests rebuild M(0) or E(1) later and compare its text with what was stored, so a sample's text
// is expected to depend only on its seed.
Item M(int seed) { return {SampleMeasurement(seed), {}}; }
Item E(int seed) { return {{}, SampleEvent(seed)}; }

Lines Texts(const std::vector<Item>& items) {
  Lines lines;
  for (const Item& item : items) lines.push_back(item.Text());
  return lines;
}

// Chooses the Add overload by which pointer is set and passes Storage's code through, where 0
// means success.
int32_t AddTo(Storage& store, const Item& item) {
  return item.m ? store.Add(item.m) : store.Add(item.e);
}

class StorageTest : public FileServiceTest {
 protected:
  // Create can give a null store (see MetaFileProblemsAtOpen), so tests that provoke that check
  // IsNull before use.
  SPtr<Storage> Open() { return Storage::Create(ItemsName()); }

  // Stores items in one transaction, as the manager does.
  static void Store(Storage& store, const std::vector<Item>& items) {
    // ASSERT in a void helper returns only from the helper, not from the calling test, so a failed
    // step here still lets the test run on and report more mismatches.
    ASSERT_EQ(store.StartTransaction(), 0);
    for (const Item& item : items) ASSERT_EQ(AddTo(store, item), 0);
    ASSERT_EQ(store.CommitTransaction(), 0);
  }

  // The files hold exactly these records, counted by the meta file, and nothing after them.
  void ExpectFiles(const Lines& expected) {
    // itemsBytes counts the bytes that parse as whole records; its being equal to wholeBytes
    // proves no torn or stray bytes follow the last counted record.
    const StoredFiles files = ReadStoredFiles(ItemsPath());
    EXPECT_TRUE(files.metaValid);
    EXPECT_EQ(files.metaCount, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(files.items, expected);
    EXPECT_EQ(files.itemsBytes, files.wholeBytes) << "bytes after the last record";
  }

  // expectedResult lets failure tests reuse this helper, and offset is the local-minus-server
  // clock difference that GetData uses to fill missing server times.
  static Lines Report(const Storage& store, int32_t expectedResult = 0, int64_t offset = 0) {
    zavo::cl::ReqBehavior report;
    EXPECT_EQ(store.GetData(report, 1700000000000, offset), expectedResult);
    return DescribeReport(report);
  }

  // Measurements first, then events, as a report lists them.
  static Lines ReportOrder(const std::vector<Item>& items) {
    // Two passes keep the input order within each kind, e.g. {M(0), E(0), M(1)} gives M(0), M(1),
    // E(0).
    Lines lines;
    for (const Item& item : items) {
      if (item.m) lines.push_back(item.Text());
    }
    for (const Item& item : items) {
      if (item.e) lines.push_back(item.Text());
    }
    return lines;
  }

  // The suffix selects the companion file, e.g. ".meta" or ".update", next to the items file.
  std::string Bytes(const std::string& suffix = "") const {
    return contracts_testing::ReadAll(ItemsPath().string() + suffix);
  }
  void SetBytes(const std::string& bytes, const std::string& suffix = "") const {
    contracts_testing::WriteAll(ItemsPath().string() + suffix, bytes);
  }
};

// Packs magic then count as four bytes each, least significant byte first, so a count of 1 gives
// the bytes 01 00 00 00 after the magic.
std::string Meta(int32_t magic, int32_t count) {
  std::string bytes;
  for (int32_t v : {magic, count}) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(v) >> 8 * i) & 255);
  }
  return bytes;
}

constexpr int32_t kMagic = Storage::META_MAGIC;

// Pins the file suffixes, the log module name and the meta magic; the other tests spell ".meta",
// ".update" and "Behavior Storage" literally and build meta bytes from kMagic.
TEST_F(StorageTest, NamesAndConstants) {
  EXPECT_EQ(usagestats_testing::Utf8(Storage::backupSuffix), ".back");
  EXPECT_EQ(usagestats_testing::Utf8(Storage::updateInProgressSuffix), ".update");
  EXPECT_EQ(usagestats_testing::Utf8(Storage::metaSuffix), ".meta");
  EXPECT_EQ(usagestats_testing::Utf8(Storage::module), "Behavior Storage");
  EXPECT_EQ(Storage::META_MAGIC, -1412628477);
}

TEST_F(StorageTest, EmptyFolderGivesAnEmptyStoreWithAMetaFile) {
  // Opening an empty folder writes a meta file with count 0 but does not create the items file
  // until something is stored.
  SPtr<Storage> store = Open();
  ASSERT_FALSE(store.IsNull());
  EXPECT_EQ(store->NumItems(), 0);
  EXPECT_EQ(Bytes(".meta"), Meta(kMagic, 0));
  EXPECT_FALSE(std::filesystem::exists(ItemsPath()));
}

TEST_F(StorageTest, ItemsSurviveAReopenAndReadBackFieldByField) {
  // Three transactions append in order across commits, and a reopen takes the count of 5 from the
  // meta file, not from memory.
  const std::vector<Item> items = {M(0), E(0), M(1), E(1), E(2)};
  {
    SPtr<Storage> store = Open();
    Store(*store, {items[0], items[1]});
    Store(*store, {items[2]});
    Store(*store, {items[3], items[4]});
    EXPECT_EQ(store->NumItems(), 5);
  }
  ExpectFiles(Texts(items));
  SPtr<Storage> store = Open();
  EXPECT_EQ(store->NumItems(), 5);
  EXPECT_EQ(Report(*store), ReportOrder(items));
  // Reading changes nothing.
  ExpectFiles(Texts(items));
}

TEST_F(StorageTest, ReportListsWithoutItemsAreNull) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    bool measuresNull, eventsNull;
  };
  // Both lists are set non-null before GetData, so a null list afterwards shows that GetData nulls
  // the kind with no items.
  const Case cases[] = {
      {"events only", {E(0)}, true, false},
      {"measurements only", {M(0), M(1)}, false, true},
      {"both", {E(0), M(0)}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPtr<Storage> store = Open();
    // The folder persists across the cases of one test, so each case purges what the previous one
    // stored.
    store->PurgeData();
    Store(*store, c.items);
    zavo::cl::ReqBehavior report;
    report.measureList.SetNull(false);
    report.eventList.SetNull(false);
    EXPECT_EQ(store->GetData(report, 0, 0), 0);
    EXPECT_EQ(report.measureList.IsNull(), c.measuresNull);
    EXPECT_EQ(report.eventList.IsNull(), c.eventsNull);
  }
}

TEST_F(StorageTest, MissingServerTimesAreFilledFromTheLocalClockInTheReportOnly) {
  struct Case {
    int64_t server, local, reported;
  };
  constexpr int64_t kOffset = -3600250;  // local - server
  // Server 0 and -1 both count as missing: local 1000 with kOffset -3600250 reports 1000 + 3600250
  // = 3601250. A local time of 0 or -1 leaves the server value as it was.
  const Case cases[] = {
      {-1, 1000, 1000 - kOffset},
      {0, 1000, 1000 - kOffset},
      {5, 1000, 5},    // a server time is kept
      {-1, 0, -1},     // no local time: nothing to fill from
      {-1, -1, -1},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.server << " " << c.local);
    SPtr<Storage> store = Open();
    store->PurgeData();
    Item m = M(3);
    m.m->crTmSrvr = c.server;
    m.m->crTmLcl = c.local;
    Item e = E(3);
    e.e->evTmSrvr = c.server;
    e.e->evTmLcl = c.local;
    Store(*store, {m, e});
    zavo::cl::ReqBehavior report;
    ASSERT_EQ(store->GetData(report, 0, kOffset), 0);
    ASSERT_EQ(report.measureList.Count(), 1);
    ASSERT_EQ(report.eventList.Count(), 1);
    EXPECT_EQ(static_cast<int64_t>(report.measureList.GetAt(0)->crTmSrvr), c.reported);
    EXPECT_EQ(static_cast<int64_t>(report.eventList.GetAt(0)->evTmSrvr), c.reported);
    // The stored records still hold the unfilled server times; only the report gets filled values.
    ExpectFiles({m.Text(), e.Text()});
  }
}

// The codec writes no surrogate unit, and a call it cannot write fails the whole report: a name
// with a character outside the BMP would keep every item in the store for good. In the report
// each such character (a pair, or a unit alone) is U+FFFD; the store keeps the name.
TEST_F(StorageTest, ANameOutsideTheBmpGoesIntoTheReportAsReplacementCharacters) {
  struct Case {
    std::u16string stored, reported;
  };
  // The cases cover a valid pair, two pairs, lone high and low units, a high unit at the end, and
  // a low-then-high order; every unit that does not form a pair becomes one U+FFFD.
  const Case cases[] = {
      {u"Caf\u00E9 \U0001F4F6 free", u"Caf\u00E9 \uFFFD free"},
      {u"\U0001F600\U0001F600", u"\uFFFD\uFFFD"},
      {u"lone \xD83D high", u"lone \uFFFD high"},
      {u"lone \xDE00 low", u"lone \uFFFD low"},
      {u"ends high \xD83D", u"ends high \uFFFD"},
      {u"reversed \xDE00\xD83D", u"reversed \uFFFD\uFFFD"},
      {u"plain", u"plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.size() << " units");
    SPtr<Storage> store = Open();
    store->PurgeData();
    Item e = E(4);
    // Builds the name from raw UTF-16 units, so lone surrogates reach the store unchanged.
    e.e->ssid = zvlang::CZvString(c.stored.data(), static_cast<int>(c.stored.size()));
    Store(*store, {e});
    zavo::cl::ReqBehavior report;
    ASSERT_EQ(store->GetData(report, 0, 0), 0);
    ASSERT_EQ(report.eventList.Count(), 1);
    const char16_t* text = nullptr;
    // Data points text at the string's units and returns their count.
    const uint32_t length = report.eventList.GetAt(0)->ssid.Data(text);
    EXPECT_EQ(std::u16string(text, length), c.reported);
    CZavoOutput call(1024);
    // The report must encode; a single surrogate unit in any item would fail the whole call.
    EXPECT_EQ(MsgCodecBuildRequest("reportBehavior", 14, report, call), HES_OK);
    ExpectFiles({e.Text()});
  }
}

TEST_F(StorageTest, TransactionMisuseGivesItsCodeAndWritesNothing) {
  SPtr<Storage> store = Open();
  Store(*store, {M(0)});
  // Snapshots both files so the misuse calls below can be shown to write no byte.
  const std::string items = Bytes(), meta = Bytes(".meta");

  EXPECT_EQ(store->Add(SampleMeasurement(1)), Storage::E_ADD_NOT_IN_TRANSACTION);
  EXPECT_EQ(store->Add(SampleEvent(1)), Storage::E_ADD_NOT_IN_TRANSACTION);
  EXPECT_EQ(store->CommitTransaction(), Storage::E_NOT_IN_TRANSACTION);
  EXPECT_EQ(Bytes(), items);
  EXPECT_EQ(Bytes(".meta"), meta);
  EXPECT_EQ(store->NumItems(), 1);

  ASSERT_EQ(store->StartTransaction(), 0);
  // A second StartTransaction is refused but leaves the first one open, so the following commit
  // succeeds.
  EXPECT_EQ(store->StartTransaction(), Storage::E_IN_TRANSACTION);
  EXPECT_EQ(store->CommitTransaction(), 0);
  EXPECT_EQ(store->CommitTransaction(), Storage::E_NOT_IN_TRANSACTION);
  // A successful commit removes the update marker that StartTransaction wrote.
  EXPECT_FALSE(std::filesystem::exists(ItemsPath().string() + ".update"));
  ExpectFiles({M(0).Text()});
}

TEST_F(StorageTest, StartTransactionFailureAtEachStepIsTracedWithItsStepCode) {
  RecordingLogger log;
  SPtr<Storage> store = Open();
  Store(*store, {M(0)});
  // The operations of one StartTransaction on a store that holds items, and what a failure
  // of each gives. A failed close of the marker is ignored: the marker is there.
  struct Case {
    const char* operation;
    int32_t result;
    int32_t step;
  };
  // Order matters: each row names the operation at its position in a clean StartTransaction, and
  // step codes -1019 to -1022 identify the meta backup, the items backup, allocating the marker
  // writer and writing the marker.
  const Case cases[] = {
      {"FileExists behave_storage.bin.meta", Storage::E_START_IO, -1019},
      {"CopyFile behave_storage.bin.meta behave_storage.bin.meta.back", Storage::E_START_IO, -1019},
      {"FileExists behave_storage.bin", Storage::E_START_IO, -1020},
      {"CopyFile behave_storage.bin behave_storage.bin.back", Storage::E_START_IO, -1020},
      {"AllocateWriteFile", Storage::E_START_IO, -1021},
      {"WriteFile::Replace behave_storage.bin.update", Storage::E_START_IO, -1022},
      {"WriteFile::Close", 0, 0},
  };
  mFaulty.Reset();
  ASSERT_EQ(store->StartTransaction(), 0);
  const std::vector<std::string> operations = mFaulty.Log();
  // Ends the transaction opened by the clean run so each case starts outside one.
  store->Rollback();
  ASSERT_EQ(operations.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(operations[i], c.operation);
    log.Clear();
    mFaulty.Reset();
    // Fails only the (i+1)-th operation of the next call, because ordinals start at 1.
    mFaulty.FailAt(static_cast<int64_t>(i) + 1);
    EXPECT_EQ(store->StartTransaction(), c.result);
    mFaulty.Reset();
    if (c.result == 0) {
      // With the close failing, StartTransaction still returns 0 and the transaction is open, so a
      // second start is refused.
      EXPECT_EQ(store->StartTransaction(), Storage::E_IN_TRANSACTION);
      store->Rollback();
    } else {
      EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "StartTransaction failed with err" +
                                                   std::to_string(c.step) + ": Injected"))
          << log.Dump();
      // The first logged line is the error itself and carries the storage module name.
      EXPECT_EQ(log.Lines().at(0).module, "Behavior Storage");
    }
    // Nothing changed, and the next transaction works.
    EXPECT_EQ(store->NumItems(), 1);
    ExpectFiles({M(0).Text()});
    // Purging and storing M(0) again restores the one-measurement state the next case expects.
    Store(*store, {E(static_cast<int>(i))});
    ExpectFiles({M(0).Text(), E(static_cast<int>(i)).Text()});
    store->PurgeData();
    Store(*store, {M(0)});
  }
}

TEST_F(StorageTest, UnexpectedThrowableInStartTransactionGivesItsCode) {
  RecordingLogger log;
  SPtr<Storage> store = Open();
  mFaulty.Reset();
  // The unexpected flag raises a different kind of failure at the first operation, which Start
  // maps to E_START_UNEXPECTED instead of E_START_IO.
  mFaulty.FailAt(1, /*unexpected=*/true);
  EXPECT_EQ(store->StartTransaction(), Storage::E_START_UNEXPECTED);
  EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "StartTransaction got unexpected throwable: "))
      << log.Dump();
  mFaulty.Reset();
  Store(*store, {E(0)});
  ExpectFiles({E(0).Text()});
}

TEST_F(StorageTest, FailedAddGivesItsCodeKeepsTheCountAndRollsBack) {
  RecordingLogger log;
  SPtr<Storage> store = Open();
  Store(*store, {E(0)});
  ASSERT_EQ(store->StartTransaction(), 0);
  mFaulty.Reset();
  ASSERT_EQ(store->Add(SampleMeasurement(1)), 0);
  // The operation count of one clean Add bounds the loop below.
  const int64_t operations = mFaulty.Operations();
  store->Rollback();
  // Every operation of an Add but the two closes, which are ignored.
  for (int64_t n = 1; n <= operations - 2; ++n) {
    SCOPED_TRACE(n);
    log.Clear();
    ASSERT_EQ(store->StartTransaction(), 0);
    mFaulty.Reset();
    mFaulty.FailAt(n);
    EXPECT_EQ(store->Add(SampleMeasurement(1)), Storage::E_ADD_IO);
    EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "DoAdd() failed: Injected")) << log.Dump();
    // A failed Add leaves the count at the committed 1, not 2.
    EXPECT_EQ(store->NumItems(), 1);
    mFaulty.Reset();
    // Odd rows commit: a transaction whose Add failed is rolled back instead.
    if (n % 2) {
      EXPECT_EQ(store->CommitTransaction(), Storage::E_ADD_IO);
    } else {
      store->Rollback();
    }
    EXPECT_EQ(store->NumItems(), 1);
    ExpectFiles({E(0).Text()});
  }
  Store(*store, {M(2)});
  ExpectFiles({E(0).Text(), M(2).Text()});
}

TEST_F(StorageTest, RollbackBringsTheCountBackToTheRestoredMetaFile) {
  SPtr<Storage> store = Open();
  Store(*store, {M(0)});
  ASSERT_EQ(store->StartTransaction(), 0);
  ASSERT_EQ(store->Add(SampleMeasurement(1)), 0);
  ASSERT_EQ(store->Add(SampleEvent(1)), 0);
  EXPECT_EQ(store->NumItems(), 3);
  // Rollback restores the meta file from its backup, and NumItems drops from 3 back to 1 with it.
  store->Rollback();
  EXPECT_EQ(store->NumItems(), 1);
  ExpectFiles({M(0).Text()});
  EXPECT_FALSE(std::filesystem::exists(ItemsPath().string() + ".update"));
  // The report shows only M(0) and E(2), so neither rolled-back item was kept.
  Store(*store, {E(2)});
  EXPECT_EQ(Report(*store), Lines({M(0).Text(), E(2).Text()}));
}

// Without an items file there is nothing to back up: the rollback must still leave no record.
TEST_F(StorageTest, RolledBackFirstTransactionOfAnEmptyStoreLeavesNoRecord) {
  // With no items file at StartTransaction, Rollback must remove the appended record instead of
  // restoring a backup.
  SPtr<Storage> store = Open();
  ASSERT_EQ(store->StartTransaction(), 0);
  ASSERT_EQ(store->Add(SampleMeasurement(0)), 0);
  store->Rollback();
  EXPECT_EQ(store->NumItems(), 0);
  ExpectFiles({});
  Store(*store, {E(1)});
  EXPECT_EQ(Report(*store), Lines({E(1).Text()}));
  // A fresh store read from disk sees the same single event.
  EXPECT_EQ(Report(*Open()), Lines({E(1).Text()}));
}

// A purge leaves the backups of the last transaction: a rollback must not bring their
// records, already acknowledged, back.
TEST_F(StorageTest, RolledBackTransactionAfterAPurgeIgnoresTheStaleBackup) {
  SPtr<Storage> store = Open();
  Store(*store, {M(0), E(0)});
  Store(*store, {M(1)});  // the backup now holds M(0), E(0)
  // PurgeData resets the count to 0 but leaves the backups from the second commit on disk.
  store->PurgeData();
  EXPECT_EQ(store->NumItems(), 0);
  ASSERT_EQ(store->StartTransaction(), 0);
  ASSERT_EQ(store->Add(SampleEvent(5)), 0);
  // Restoring those backups here would bring back M(0) and E(0), which the purge had dropped.
  store->Rollback();
  EXPECT_EQ(store->NumItems(), 0);
  ExpectFiles({});
  Store(*store, {M(5)});
  EXPECT_EQ(Report(*store), Lines({M(5).Text()}));
  EXPECT_EQ(Report(*Open()), Lines({M(5).Text()}));
}

TEST_F(StorageTest, PurgeLeavesNoOldRecordReadableWhenTheItemsFileWillNotGo) {
  struct Case {
    const char* name;
    bool emptyingFails;  // the purge cannot empty it either
  };
  // In the first case the purge empties the undeletable file; in the second that write fails too
  // and the file is dealt with later. Either way nothing old may show.
  for (const Case& c : {Case{"emptied instead", false}, Case{"emptied later", true}}) {
    SCOPED_TRACE(c.name);
    mFaulty.Reset();
    SPtr<Storage> store = Open();
    store->PurgeData();
    Store(*store, {M(0), E(0), M(1)});
    // Deletes of the items file then quietly do nothing, so the file with three records remains.
    mFaulty.IgnoreDeletesOf("behave_storage.bin");
    mFaulty.Reset();
    // DeleteFile x3, FileExists, AllocateWriteFile, then the Replace that empties the file.
    if (c.emptyingFails) mFaulty.FailAt(6);
    store->PurgeData();
    EXPECT_EQ(store->NumItems(), 0);
    mFaulty.Reset();
    Store(*store, {E(7)});
    EXPECT_EQ(Report(*store), Lines({E(7).Text()}));
    ExpectFiles({E(7).Text()});
    EXPECT_EQ(Report(*Open()), Lines({E(7).Text()}));
    // Lets the next case, and later tests, delete the items file normally.
    mFaulty.ClearIgnoredDeletes();
  }
}

TEST_F(StorageTest, MetaFileProblemsAtOpen) {
  RecordingLogger log;
  // Captures the bytes of one stored measurement so each case can restore them beside its own meta
  // file.
  const std::string oneItem = [&] {
    SPtr<Storage> store = Open();
    Store(*store, {M(0)});
    return Bytes();
  }();
  struct Case {
    const char* name;
    bool metaExists;
    std::string meta;
    bool opens;          // the first Create gives a store
    std::string trace;   // an error trace of the first Create
  };
  const Case cases[] = {
      {"valid", true, Meta(kMagic, 1), true, ""},
      // The count restarts at 0 and the items file is emptied, so the two agree.
      {"missing", false, "", true, ""},
      {"wrong magic", true, Meta(0x12345678, 1), true, ""},
      {"negative count", true, Meta(kMagic, -1), true, ""},
      // Too short to hold the count: creation fails once, after a purge.
      {"magic only", true, Meta(kMagic, 1).substr(0, 4), false,
       "Failed to read from meta file: "},
      {"empty", true, "", false, "Failed to read from meta file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Removes any meta file left by the previous case so "missing" really has none.
    std::filesystem::remove(ItemsPath().string() + ".meta");
    if (c.metaExists) SetBytes(c.meta, ".meta");
    SetBytes(oneItem);
    // Only a valid meta file keeps the stored measurement; every other case ends with an empty
    // store and an emptied items file.
    const bool valid = std::string(c.name) == "valid";
    SPtr<Storage> store = Open();
    EXPECT_EQ(!store.IsNull(), c.opens);
    if (!c.trace.empty()) {
      EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, c.trace)) << log.Dump();
    }
    // Where the first Create failed, a second Create must succeed and show an empty store.
    if (store.IsNull()) store = Open();
    ASSERT_FALSE(store.IsNull());
    EXPECT_EQ(store->NumItems(), valid ? 1 : 0);
    ExpectFiles(valid ? Lines{M(0).Text()} : Lines{});
    Store(*store, {E(1)});
    EXPECT_EQ(Report(*store), valid ? Lines({M(0).Text(), E(1).Text()}) : Lines({E(1).Text()}));
  }
}

TEST_F(StorageTest, CreateEmptyItemsFileFailureFailsCreation) {
  RecordingLogger log;
  // FileExists of the marker, of the meta file, AllocateWriteFile, then Replace of the meta.
  mFaulty.FailAt(4);
  EXPECT_TRUE(Open().IsNull());
  EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "CreateEmptyItemsFile() failed: Injected"))
      << log.Dump();
  mFaulty.Reset();
  // Without the injected failure, creation works on the same folder.
  SPtr<Storage> store = Open();
  ASSERT_FALSE(store.IsNull());
  EXPECT_EQ(store->NumItems(), 0);
}

// The items file must hold exactly count whole records: a torn one keeps its whole records and
// the meta file is rewritten with their number; bytes after the last counted record go.
TEST_F(StorageTest, TornAndGarbageItemsFilesAreCutToTheirWholeRecords) {
  const std::vector<Item> three = {M(0), E(0), M(1)};
  const std::string good = [&] {
    SPtr<Storage> store = Open();
    Store(*store, three);
    return Bytes();
  }();
  // good holds M, E, M, so its size minus two measurements is the event's size, and firstTwo is
  // the end offset of the second record.
  const size_t measurement = 4 + 118, firstTwo = measurement + (good.size() - 2 * measurement);
  // replace with patch.size() as the count overwrites bytes in place and keeps the length.
  auto with = [](std::string bytes, size_t at, const std::string& patch) {
    return bytes.replace(at, patch.size(), patch);
  };
  struct Case {
    const char* name;
    std::string items;
    int32_t metaCount;
    size_t kept;
  };
  // kept is the smaller of the meta count and the number of whole records, e.g. count 9 over 3
  // whole records keeps 3, and count 2 keeps 2 and cuts the third.
  const Case cases[] = {
      {"intact", good, 3, 3},
      {"cut in the last record", good.substr(0, good.size() - 1), 3, 2},
      {"cut in the first bssid", good.substr(0, 4 + 4 + 8 + 8 + 3), 3, 0},
      {"cut after a tag", good.substr(0, firstTwo + 4), 3, 2},
      {"count above the records", good, 9, 3},
      {"bytes after the counted records", good + std::string(5, '\x02'), 3, 3},
      {"records after the count", good, 2, 2},
      // The event's ssid length, right after its seven numbers.
      {"huge string length", with(good, measurement + 4 + 4 + 6 * 8, "\xFF\xFF\xFF\x7F"), 3, 1},
      {"negative string length", with(good, measurement + 4 + 4 + 6 * 8, "\xFE\xFF\xFF\xFF"), 3,
       1},
      {"empty", "", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBytes(c.items);
    SetBytes(Meta(kMagic, c.metaCount), ".meta");
    SPtr<Storage> store = Open();
    ASSERT_FALSE(store.IsNull());
    EXPECT_EQ(store->NumItems(), static_cast<int32_t>(c.kept));
    const Lines all = Texts(three);
    // The expected files hold the first kept records of good, in their order.
    const Lines kept(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.kept));
    ExpectFiles(kept);
    // The next record lands right after the last whole one.
    Store(*store, {E(9)});
    Lines after = kept;
    after.push_back(E(9).Text());
    ExpectFiles(after);
    // A reopen counts kept records plus the new event, so the meta file was rewritten to match.
    EXPECT_EQ(Open()->NumItems(), static_cast<int32_t>(c.kept + 1));
  }
}

TEST_F(StorageTest, MissingItemsFileWithACountGivesAnEmptyStore) {
  // A count of 4 without an items file would point at records that do not exist; opening resets
  // the meta count to 0.
  SetBytes(Meta(kMagic, 4), ".meta");
  SPtr<Storage> store = Open();
  ASSERT_FALSE(store.IsNull());
  EXPECT_EQ(store->NumItems(), 0);
  EXPECT_EQ(Bytes(".meta"), Meta(kMagic, 0));
}

TEST_F(StorageTest, GetDataFailures) {
  RecordingLogger log;
  const std::string oneMeasurement = [&] {
    SPtr<Storage> store = Open();
    Store(*store, {M(0)});
    return Bytes();
  }();
  // A second record whose tag is 7.
  const std::string tag7 = oneMeasurement + std::string("\x07\x00\x00\x00", 4) + oneMeasurement.substr(4);
  SetBytes(tag7);
  SetBytes(Meta(kMagic, 2), ".meta");
  SPtr<Storage> store = Open();
  ASSERT_FALSE(store.IsNull());
  // An unknown tag is left in place at open, for the report to fail on.
  EXPECT_EQ(store->NumItems(), 2);
  zavo::cl::ReqBehavior report;
  // The list starts null; after the failure it is non-null because the first measurement was read
  // into it.
  report.measureList.SetNull(true);
  EXPECT_EQ(store->GetData(report, 0, 0), Storage::E_GET_DATA_IO);
  EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "GetData() failed: Unknown record type: 7"))
      << log.Dump();
  // The item read before the failure stays in the report.
  EXPECT_EQ(DescribeReport(report), Lines({M(0).Text()}));
  EXPECT_FALSE(report.measureList.IsNull());

  // An I/O failure at any read.
  store->PurgeData();
  Store(*store, {M(1), E(1)});
  mFaulty.Reset();
  EXPECT_EQ(Report(*store), Lines({M(1).Text(), E(1).Text()}));
  const int64_t operations = mFaulty.Operations();
  // Failing each read in turn must give E_GET_DATA_IO and its log line; the final close is skipped
  // because its failure is ignored.
  for (int64_t n = 1; n < operations; ++n) {  // the last is the ignored close
    SCOPED_TRACE(n);
    log.Clear();
    mFaulty.Reset();
    mFaulty.FailAt(n);
    Report(*store, Storage::E_GET_DATA_IO);
    EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "GetData() failed: Injected")) << log.Dump();
  }
  mFaulty.Reset();
  // After the loop, with no failures injected, the report is whole again, so the failed reads
  // changed nothing stored.
  EXPECT_EQ(Report(*store), Lines({M(1).Text(), E(1).Text()}));
}

TEST_F(StorageTest, FailedRollbackIsRepeatedBeforeTheNextTransaction) {
  SPtr<Storage> store = Open();
  Store(*store, {M(0)});
  ASSERT_EQ(store->StartTransaction(), 0);
  ASSERT_EQ(store->Add(SampleMeasurement(1)), 0);
  mFaulty.Reset();
  // Rollback then fails at copying a backup back, leaving the update marker and the uncommitted
  // M(1) record on disk.
  mFaulty.FailAt(3);  // FileExists of the marker and of the backup, then the copy back
  store->Rollback();
  EXPECT_EQ(store->NumItems(), 1);
  EXPECT_TRUE(std::filesystem::exists(ItemsPath().string() + ".update"));
  mFaulty.Reset();
  // The next StartTransaction repeats the rollback first, so E(1) lands right after M(0) and M(1)
  // is gone.
  Store(*store, {E(1)});
  ExpectFiles({M(0).Text(), E(1).Text()});
  EXPECT_EQ(Report(*Open()), Lines({M(0).Text(), E(1).Text()}));
}

TEST_F(StorageTest, TraceLines) {
  RecordingLogger log;
  SPtr<Storage> store = Open();
  // An Add outside a transaction still logs its info line, with in-trans=false, before failing.
  store->Add(SampleEvent(0));
  ASSERT_EQ(store->StartTransaction(), 0);
  store->Add(SampleMeasurement(0));
  store->CommitTransaction();
  store->PurgeData();
  EXPECT_TRUE(log.Has(TLogLevel::ZV_INFO, "Adding an event to storage: in-trans=false"));
  EXPECT_TRUE(log.Has(TLogLevel::ZV_INFO, "Adding a measurement to storage: in-trans=true"));
  EXPECT_TRUE(log.Has(TLogLevel::ZV_DEBUG, "Purging data"));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.module, "Behavior Storage");

  log.Clear();
  // At error level the info and debug lines of Add and PurgeData are filtered out, so nothing is
  // recorded.
  log.SetLevel(TLogLevel::ZV_ERROR);
  store->Add(SampleEvent(0));
  store->PurgeData();
  EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

}  // namespace
}  // namespace zvbehave
