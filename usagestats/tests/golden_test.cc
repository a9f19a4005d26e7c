// The stored files, byte for byte. The golden files in usagestats/tests/golden were written by
// this test (ZAVO_UPDATE_GOLDEN=1 writes them again, for a deliberate change of layout, which
// needs a new file name or version mark); the host bridge's file services must give the same.
#include <gtest/gtest.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/behave_params.h>
#include <usagestats/storage.h>
#include <usagestats_testing/file_fixture.h>

#include <cstdlib>

namespace zvbehave {
namespace {

using usagestats_testing::Describe;
using usagestats_testing::DescribeReport;
using usagestats_testing::FileServiceTest;
using usagestats_testing::SampleEvent;
using usagestats_testing::SampleMeasurement;

const std::filesystem::path kGolden = USAGESTATS_GOLDEN_DIR;

class GoldenTest : public FileServiceTest {
 protected:
  // Compares the file with its golden copy, or writes the copy when asked to.
  void ExpectGolden(const std::filesystem::path& file, const char* golden) {
    const std::string bytes = contracts_testing::ReadAll(file);
    if (std::getenv("ZAVO_UPDATE_GOLDEN")) {
      contracts_testing::WriteAll(kGolden / golden, bytes);
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(kGolden / golden)) << golden;
    EXPECT_EQ(bytes, contracts_testing::ReadAll(kGolden / golden)) << golden;
  }

  void WriteParams() {
    SPtr<BehaveParams> p = BehaveParams::Create(Name("behave_params.bin"));
    p->setCnu(0x0102030405060708);
    p->setCnr(-2);
    p->setLocalMs(1700003600000);
    p->setGmtMs(1700000000000);
    p->setServerMs(1699999990000);
    p->setLastZavoShutdownMs(1699990000000);
    p->setLastLimitExceededMs(0);
    p->setPrevCellTraffic(Traffic(123456789, -1));
  }
};

TEST_F(GoldenTest, ItemsAndMetaFiles) {
  {
    SPtr<Storage> store = Storage::Create(ItemsName());
    ASSERT_EQ(store->StartTransaction(), 0);
    ASSERT_EQ(store->Add(SampleMeasurement(1)), 0);
    ASSERT_EQ(store->Add(SampleEvent(1)), 0);
    ASSERT_EQ(store->CommitTransaction(), 0);
  }
  ExpectGolden(ItemsPath(), "behave_storage.bin");
  ExpectGolden(ItemsPath().string() + ".meta", "behave_storage.bin.meta");
  // Spot checks that do not trust the golden files: the meta file whole, the record tags and
  // the first values.
  EXPECT_EQ(contracts_testing::ReadAll(kGolden / "behave_storage.bin.meta"),
            std::string("\x03\x00\xCD\xAB\x02\x00\x00\x00", 8));
  const std::string items = contracts_testing::ReadAll(kGolden / "behave_storage.bin");
  ASSERT_EQ(items.size(), 122u + 64u + 11u);  // the ssid "Café 1 €" is 11 bytes of UTF-8
  EXPECT_EQ(items.substr(0, 8), std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8));
  EXPECT_EQ(items.substr(122, 8), std::string("\x02\x00\x00\x00\x09\x00\x00\x00", 8));
}

TEST_F(GoldenTest, GoldenItemsReadBack) {
  std::filesystem::copy_file(kGolden / "behave_storage.bin", ItemsPath());
  std::filesystem::copy_file(kGolden / "behave_storage.bin.meta", ItemsPath().string() + ".meta");
  SPtr<Storage> store = Storage::Create(ItemsName());
  ASSERT_FALSE(store.IsNull());
  EXPECT_EQ(store->NumItems(), 2);
  zavo::cl::ReqBehavior report;
  ASSERT_EQ(store->GetData(report, 0, 0), 0);
  EXPECT_EQ(DescribeReport(report), std::vector<std::string>({Describe(*SampleMeasurement(1)),
                                                              Describe(*SampleEvent(1))}));
}

TEST_F(GoldenTest, ParametersFile) {
  WriteParams();
  ExpectGolden(Dir() / "behave_params.bin", "behave_params.bin");
  const std::string params = contracts_testing::ReadAll(kGolden / "behave_params.bin");
  ASSERT_EQ(params.size(), 76u);
  EXPECT_EQ(params.substr(0, 12), std::string("ZZZZ\x08\x07\x06\x05\x04\x03\x02\x01", 12));
  EXPECT_EQ(params.substr(60, 16),
            std::string("\x15\xCD\x5B\x07\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 16));

  std::filesystem::remove(Dir() / "behave_params.bin");
  std::filesystem::copy_file(kGolden / "behave_params.bin", Dir() / "behave_params.bin");
  SPtr<BehaveParams> p = BehaveParams::Create(Name("behave_params.bin"));
  EXPECT_EQ(p->getCnu(), 0x0102030405060708);
  EXPECT_EQ(p->getCnr(), -2);
  EXPECT_EQ(p->getLocalMs(), 1700003600000);
  EXPECT_EQ(p->getGmtMs(), 1700000000000);
  EXPECT_EQ(p->getServerMs(), 1699999990000);
  EXPECT_EQ(p->getLastZavoShutdownMs(), 1699990000000);
  EXPECT_EQ(p->getLastLimitExceededMs(), 0);
  EXPECT_TRUE(p->getPrevCellTraffic().equals(Traffic(123456789, -1)));
}

}  // namespace
}  // namespace zvbehave
