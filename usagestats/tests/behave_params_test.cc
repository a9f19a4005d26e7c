/*
 * Tests the stored behaviour parameters. The fixture opens one file in a scratch folder. Values go
 * in through setters and come back through getters, often from a second object on the same file.
 * The fixture's fault injector counts file operations and can fail a chosen one. With it the tests
 * check four things: setters save only on a change, a failed save keeps the value in memory and
 * traces an error, and a failed or refused load leaves every value zero.
 */
#include <gtest/gtest.h>
#include <usagestats/behave_params.h>
#include <usagestats_testing/file_fixture.h>
#include <usagestats_testing/recording_logger.h>

#include <cstdint>
#include <limits>

namespace zvbehave {
namespace {

using usagestats_testing::FileServiceTest;
using usagestats_testing::RecordingLogger;
using zvlogger::TLogLevel;

class BehaveParamsTest : public FileServiceTest {
 protected:
  std::filesystem::path ParamsPath() const { return Dir() / "behave_params.bin"; }
  SPtr<BehaveParams> Open() { return BehaveParams::Create(Name("behave_params.bin")); }
  // Reads all eight getters, so a refused or failed load must reset every field, the traffic pair
  // included.
  static void ExpectAllZero(const BehaveParams& p) {
    EXPECT_EQ(p.getCnu(), 0);
    EXPECT_EQ(p.getCnr(), 0);
    EXPECT_EQ(p.getLocalMs(), 0);
    EXPECT_EQ(p.getGmtMs(), 0);
    EXPECT_EQ(p.getServerMs(), 0);
    EXPECT_TRUE(p.getPrevCellTraffic().IsZero());
    EXPECT_EQ(p.getLastZavoShutdownMs(), 0);
    EXPECT_EQ(p.getLastLimitExceededMs(), 0);
  }
};

TEST_F(BehaveParamsTest, MissingFileGivesZerosAndATraceAndTheFirstChangeCreatesIt) {
  RecordingLogger log;
  SPtr<BehaveParams> p = Open();
  ASSERT_FALSE(p.IsNull());
  ExpectAllZero(*p);
  EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "Failed to load behave params: ")) << log.Dump();
  // The first recorded line, the load error, is tagged with the factory's module name.
  EXPECT_EQ(log.Lines().at(0).module, "SPtr<BehaveParams>");
  // The failed load leaves no file behind, and the first setter's save writes all 76 bytes.
  EXPECT_FALSE(std::filesystem::exists(ParamsPath()));
  p->setCnr(5);
  EXPECT_EQ(std::filesystem::file_size(ParamsPath()), 76u);
}

// Extreme int64 values and a traffic figure above 32 bits check that each field keeps all 64 bits;
// the inner block destroys the first object before the reopen.
TEST_F(BehaveParamsTest, EveryValueSurvivesAReopen) {
  {
    SPtr<BehaveParams> p = Open();
    p->setCnu(-2);
    p->setCnr(std::numeric_limits<int64_t>::min());
    p->setLocalMs(1700003600123);
    p->setGmtMs(1700000000456);
    p->setServerMs(1699999999789);
    p->setPrevCellTraffic(Traffic(int64_t{1} << 40, 77));
    p->setLastZavoShutdownMs(123);
    p->setLastLimitExceededMs(std::numeric_limits<int64_t>::max());
  }
  SPtr<BehaveParams> p = Open();
  EXPECT_EQ(p->getCnu(), -2);
  EXPECT_EQ(p->getCnr(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(p->getLocalMs(), 1700003600123);
  EXPECT_EQ(p->getGmtMs(), 1700000000456);
  EXPECT_EQ(p->getServerMs(), 1699999999789);
  EXPECT_TRUE(p->getPrevCellTraffic().equals(Traffic(int64_t{1} << 40, 77)));
  EXPECT_EQ(p->getLastZavoShutdownMs(), 123);
  EXPECT_EQ(p->getLastLimitExceededMs(), std::numeric_limits<int64_t>::max());
  // The size is 76 bytes here as after a single setCnr, so the record has a fixed length whatever
  // the values.
  EXPECT_EQ(std::filesystem::file_size(ParamsPath()), 76u);
}

TEST_F(BehaveParamsTest, FileWithoutTheVersionLeavesZerosUntilAValueChanges) {
  // A whole file of values, but a wrong version mark.
  std::string bytes(76, '\x11');
  // Only the first byte changes, so the length is right and the version mark is not.
  bytes[0] = 'Y';
  contracts_testing::WriteAll(ParamsPath(), bytes);
  SPtr<BehaveParams> p = Open();
  ExpectAllZero(*p);
  // A refused load leaves the file as it was.
  EXPECT_EQ(contracts_testing::ReadAll(ParamsPath()), bytes);
  p->setCnu(3);
  SPtr<BehaveParams> again = Open();
  EXPECT_EQ(again->getCnu(), 3);
  // setCnu saved a whole new record, so cnr reads 0 and not the filler bytes.
  EXPECT_EQ(again->getCnr(), 0);
}

TEST_F(BehaveParamsTest, SettersWriteOnlyWhenTheValueChanges) {
  SPtr<BehaveParams> p = Open();
  // The cases run in order on this one object, each from the state the one before left: cnr 8,
  // traffic (1,2), the rest zero.
  p->setCnr(8);
  p->setPrevCellTraffic(Traffic(1, 2));
  struct Case {
    const char* name;
    void (*set)(BehaveParams&);
    bool writes;
  };
  // Adding 2^33 to tx changes only bits above the low 32, so the change test must compare all 64
  // bits; ZeroPrevCellTraffic writes once, and the second call finds the pair already zero.
  const Case cases[] = {
      {"same cnr", [](BehaveParams& b) { b.setCnr(8); }, false},
      {"same cnu", [](BehaveParams& b) { b.setCnu(0); }, false},
      {"same traffic", [](BehaveParams& b) { b.setPrevCellTraffic(Traffic(1, 2)); }, false},
      {"add zero", [](BehaveParams& b) { b.addToPrevCellTraffic(Traffic(0, 0)); }, false},
      {"same shutdown", [](BehaveParams& b) { b.setLastZavoShutdownMs(0); }, false},
      {"new cnr", [](BehaveParams& b) { b.setCnr(9); }, true},
      {"upper half of tx", [](BehaveParams& b) { b.addToPrevCellTraffic(Traffic(0, 1LL << 33)); },
       true},
      {"zero traffic", [](BehaveParams& b) { b.ZeroPrevCellTraffic(); }, true},
      {"zero traffic again", [](BehaveParams& b) { b.ZeroPrevCellTraffic(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mFaulty.Reset();
    c.set(*p);
    // Any counted file operation since Reset counts as a write.
    EXPECT_EQ(mFaulty.Operations() > 0, c.writes);
  }
}

TEST_F(BehaveParamsTest, AddToPrevCellTrafficAddsAndWraps) {
  SPtr<BehaveParams> p = Open();
  p->setPrevCellTraffic(Traffic(std::numeric_limits<int64_t>::max(), 5));
  // Max plus 1 wraps to min, and tx goes 5 + 6 = 11.
  p->addToPrevCellTraffic(Traffic(1, 6));
  EXPECT_TRUE(p->getPrevCellTraffic().equals(Traffic(std::numeric_limits<int64_t>::min(), 11)));
  // A fresh object reads the same pair, so an add also saves.
  EXPECT_TRUE(Open()->getPrevCellTraffic().equals(p->getPrevCellTraffic()));
}

TEST_F(BehaveParamsTest, ClockOffsets) {
  struct Case {
    int64_t local, gmt, server;
    int64_t localMinusGmt, gmtMinusServer, localMinusServer;
  };
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // In the third case kMin - 1 wraps to kMax, 1 - kMax is kMin + 2, and kMin - kMax wraps to 1.
  const Case cases[] = {
      {1000, 400, 100, 600, 300, 900},
      {0, 3600000, 0, -3600000, 3600000, 0},
      // Differences wrap as two's complement.
      {kMin, 1, kMax, kMax, kMin + 2, 1},
  };
  SPtr<BehaveParams> p = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local << " " << c.gmt << " " << c.server);
    p->setLocalMs(c.local);
    p->setGmtMs(c.gmt);
    p->setServerMs(c.server);
    EXPECT_EQ(p->LocalMinusGmt(), c.localMinusGmt);
    EXPECT_EQ(p->GmtMinusServer(), c.gmtMinusServer);
    EXPECT_EQ(p->LocalMinusServer(), c.localMinusServer);
  }
}

TEST_F(BehaveParamsTest, FailedSaveIsTracedAndTheValueStaysInMemory) {
  SPtr<BehaveParams> p = Open();
  p->setCnu(1);
  RecordingLogger log;
  // A save is AllocateWriteFile, Open, then ten writes: each fails in turn.
  for (int64_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    log.Clear();
    mFaulty.Reset();
    // n from 1 to 12 fails each of the twelve operations of one save in turn.
    mFaulty.FailAt(n);
    p->setCnu(100 + n);
    // The failed save still leaves the new value in memory.
    EXPECT_EQ(p->getCnu(), 100 + n);
    EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "Failed to save behave params: ")) << log.Dump();
  }
  mFaulty.Reset();
  p->setCnu(7);
  // With no fault injected the save works again and a reopen reads 7.
  EXPECT_EQ(Open()->getCnu(), 7);
}

TEST_F(BehaveParamsTest, FailedLoadZerosEverything) {
  {
    SPtr<BehaveParams> p = Open();
    p->setCnu(1);
    p->setLastLimitExceededMs(2);
  }
  RecordingLogger log;
  mFaulty.Reset();
  mFaulty.FailAt(5);  // AllocateReadFile, Open, the version, cnu, then cnr fails
  SPtr<BehaveParams> p = Open();
  // cnu, read before the failing cnr, is zeroed as well.
  ExpectAllZero(*p);
  EXPECT_TRUE(log.Has(TLogLevel::ZV_ERROR, "Failed to load behave params: Injected failure"))
      << log.Dump();
  // The file managers allocated by the failed load are all released.
  EXPECT_EQ(mDisk.LiveManagers(), 0);
}

}  // namespace
}  // namespace zvbehave
