// The statistics files written and read through the host bridge's file services are byte for
// byte those of the usage statistics' own golden files (usagestats/tests/golden).
#include <diskio/file_globals.h>
#include <hostbridge/zavo_file_factory.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/behave_params.h>
#include <usagestats/storage.h>
#include <usagestats_testing/items_file.h>

#include "support/hostbridge_testing.h"

namespace {

using contracts_testing::ReadAll;
using contracts_testing::Sandbox;
using hostbridge_testing::Zv;
namespace fs = std::filesystem;

// The folder holding the reference files, given by the build through the USAGESTATS_GOLDEN_DIR
// macro.
const fs::path kGolden = USAGESTATS_GOLDEN_DIR;

class GoldenFilesTest : public testing::Test {
 protected:
  // Storage and BehaveParams get their files through FileGlobals, so this makes them use the host
  // bridge's factory. TearDown clears it again, so nothing keeps pointing at mFactory after the
  // fixture is destroyed.
  void SetUp() override { zvfile::FileGlobals::SetFactory(&mFactory); }
  void TearDown() override { zvfile::FileGlobals::SetFactory(nullptr); }

  // As the behaviour manager names them: the install folder, a backslash, the file name.
  zvlang::CZvString Name(const char* file) const { return Zv(mDir.string() + "\\" + file); }

  Sandbox mBox;
  // Initialised from mBox, which works only because mBox is declared before this member.
  fs::path mDir = mBox.Work();
  CZavoFileFactory mFactory;
};

TEST_F(GoldenFilesTest, ItemsAndMetaFiles) {
  {
    // The store lives in a block that ends before the comparisons, so it is released before its
    // files are read.
    SPtr<zvbehave::Storage> store = zvbehave::Storage::Create(Name("behave_storage.bin"));
    ASSERT_FALSE(store.IsNull());
    ASSERT_EQ(store->StartTransaction(), 0);
    ASSERT_EQ(store->Add(usagestats_testing::SampleMeasurement(1)), 0);
    ASSERT_EQ(store->Add(usagestats_testing::SampleEvent(1)), 0);
    ASSERT_EQ(store->CommitTransaction(), 0);
  }
  EXPECT_EQ(ReadAll(mDir / "behave_storage.bin"), ReadAll(kGolden / "behave_storage.bin"));
  EXPECT_EQ(ReadAll(mDir / "behave_storage.bin.meta"),
            ReadAll(kGolden / "behave_storage.bin.meta"));
  // After a commit, no update file may remain beside the items and meta files.
  EXPECT_FALSE(fs::exists(mDir / "behave_storage.bin.update"));
}

TEST_F(GoldenFilesTest, GoldenItemsReadBack) {
  // Both the items file and its meta file are copied, because the store reads them as a pair.
  fs::copy_file(kGolden / "behave_storage.bin", mDir / "behave_storage.bin");
  fs::copy_file(kGolden / "behave_storage.bin.meta", mDir / "behave_storage.bin.meta");
  SPtr<zvbehave::Storage> store = zvbehave::Storage::Create(Name("behave_storage.bin"));
  ASSERT_FALSE(store.IsNull());
  // Two items: the sample measurement and the sample event written by ItemsAndMetaFiles.
  EXPECT_EQ(store->NumItems(), 2);
  zavo::cl::ReqBehavior report;
  ASSERT_EQ(store->GetData(report, 0, 0), 0);
  EXPECT_EQ(usagestats_testing::DescribeReport(report),
            (std::vector<std::string>{
                usagestats_testing::Describe(*usagestats_testing::SampleMeasurement(1)),
                usagestats_testing::Describe(*usagestats_testing::SampleEvent(1))}));
}

TEST_F(GoldenFilesTest, ParametersFile) {
  {
    SPtr<zvbehave::BehaveParams> p = zvbehave::BehaveParams::Create(Name("behave_params.bin"));
    ASSERT_FALSE(p.IsNull());
    // These values must equal those the golden file was made from, because any change here changes
    // the expected bytes.
    p->setCnu(0x0102030405060708);
    p->setCnr(-2);
    p->setLocalMs(1700003600000);
    p->setGmtMs(1700000000000);
    p->setServerMs(1699999990000);
    p->setLastZavoShutdownMs(1699990000000);
    p->setLastLimitExceededMs(0);
    p->setPrevCellTraffic(zvbehave::Traffic(123456789, -1));
  }
  EXPECT_EQ(ReadAll(mDir / "behave_params.bin"), ReadAll(kGolden / "behave_params.bin"));

  // The file is removed first because std::filesystem::copy_file, with its default options, fails
  // when the target already exists.
  fs::remove(mDir / "behave_params.bin");
  fs::copy_file(kGolden / "behave_params.bin", mDir / "behave_params.bin");
  // The file is read back from the golden copy alone, so a mismatch in read and write encoding
  // that cancels out would still be caught.
  SPtr<zvbehave::BehaveParams> p = zvbehave::BehaveParams::Create(Name("behave_params.bin"));
  EXPECT_EQ(p->getCnu(), 0x0102030405060708);
  EXPECT_EQ(p->getCnr(), -2);
  EXPECT_EQ(p->getServerMs(), 1699999990000);
  EXPECT_TRUE(p->getPrevCellTraffic().equals(zvbehave::Traffic(123456789, -1)));
}

}  // namespace
