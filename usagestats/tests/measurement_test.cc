/*
 * Tests Measurement and Event records: their values on creation and after Reset, copies that take
 * every field but keep a Bssid of their own, and a round trip through a file. RecordFileTest
 * writes and reads through file managers taken from mFaulty, always on "record.bin". Each Write
 * replaces that file, so each Read sees the last record written. A file cut short inside a record
 * makes the read throw.
 */
#include <corekit/throwable.h>
#include <gtest/gtest.h>
#include <usagestats/event.h>
#include <usagestats/measurement.h>
#include <usagestats_testing/file_fixture.h>

namespace zvbehave {
namespace {

using usagestats_testing::Describe;
using usagestats_testing::FileServiceTest;
using usagestats_testing::SampleEvent;
using usagestats_testing::SampleMeasurement;

// Describe text of a new or Reset Measurement: -1 for times, durations, bw and connDev, zeros for
// traffic, a zero bssid, and sessType 3.
const char kResetMeasurement[] =
    "M recType=1 cnu=-1 cnr=0 bssid=00-00-00-00-00-00 crTmSrvr=-1 crTmLcl=-1 duration=-1 "
    "sessType=3 wifiRx=0 wifiTx=0 cellRx=0 cellTx=0 totalConnTm=-1 apConnTm=-1 bw=-1 connDev=-1 "
    "connDevBitmask=0";
// Describe text of a new Event: every number is 0 and the ssid is empty.
const char kClearedEvent[] =
    "E recType=0 cnu=0 evTmSrvr=0 evTmLcl=0 duration=0 clVer=0 cnr=0 ssid= failReason=0";

class RecordFileTest : public FileServiceTest {
 protected:
  void Write(const StorageItemItf& item) {
    zvfile::FileMgrItf* manager = mFaulty.CreateFileMgr();
    SPtr<zvfile::WriteFileItf> file = manager->AllocateWriteFile();
    file->Replace(Name("record.bin"));
    item.WriteTo(file);
    file->Close();
    mFaulty.ReleaseFileMgr(manager);
  }
  // The file is closed and the manager released on the exception path before rethrowing, so a test
  // that expects a throw leaves nothing open.
  void Read(StorageItemItf& item) {
    zvfile::FileMgrItf* manager = mFaulty.CreateFileMgr();
    SPtr<zvfile::ReadFileItf> file = manager->AllocateReadFile();
    file->Open(Name("record.bin"));
    try {
      item.ReadFrom(file);
    } catch (...) {
      file->Close();
      mFaulty.ReleaseFileMgr(manager);
      throw;
    }
    file->Close();
    mFaulty.ReleaseFileMgr(manager);
  }
};

TEST(MeasurementTest, NewMeasurementHasResetValuesAndItsOwnZeroBssid) {
  SPtr<Measurement> m = Measurement::Create();
  EXPECT_EQ(Describe(*m), kResetMeasurement);
  EXPECT_EQ(m->GetType(), TStorageItemType::MEASUREMENT);
  // A new Measurement already holds a non-null Bssid; Reset of a filled sample gives the same text
  // as a new one.
  ASSERT_FALSE(m->bssid.IsNull());
  SPtr<Measurement> sample = SampleMeasurement(1);
  sample->Reset();
  EXPECT_EQ(Describe(*sample), kResetMeasurement);
}

TEST(MeasurementTest, CopyTakesEveryFieldIntoABssidOfItsOwn) {
  SPtr<Measurement> source = SampleMeasurement(4);
  SPtr<Measurement> copy = Measurement::Create(*source);
  EXPECT_EQ(Describe(*copy), Describe(*source));
  // The copy holds a different Bssid object. Changing the source afterwards leaves the copy equal
  // to a fresh SampleMeasurement(4).
  EXPECT_NE(copy->bssid.Get(), source->bssid.Get());
  const char other[6] = {1, 2, 3, 4, 5, 6};
  source->bssid->Set(other, 6);
  source->wifiRx = 1;
  EXPECT_EQ(Describe(*copy), Describe(*SampleMeasurement(4)));

  SPtr<Measurement> target = Measurement::Create();
  SPtr<zvtypes::Bssid> own = target->bssid;
  // Copy onto an existing Measurement keeps the target's own Bssid object and takes only the
  // values into it.
  target->Copy(*copy);
  EXPECT_EQ(Describe(*target), Describe(*copy));
  EXPECT_EQ(target->bssid.Get(), own.Get());
}

TEST(EventTest, NewEventIsClearedAndCopiesTakeEveryField) {
  SPtr<Event> e = Event::Create();
  EXPECT_EQ(Describe(*e), kClearedEvent);
  EXPECT_EQ(e->GetType(), TStorageItemType::EVENT);
  SPtr<Event> source = SampleEvent(2);
  SPtr<Event> copy = Event::Create(*source);
  // Changing the source's ssid and failReason after the copy leaves the copy unchanged.
  source->ssid = zvlang::CZvString(u"changed");
  source->failReason = 0;
  EXPECT_EQ(Describe(*copy), Describe(*SampleEvent(2)));
}

TEST_F(RecordFileTest, ResetMeasurementRoundTripsWithAZeroBssid) {
  Write(*Measurement::Create());
  // Reading into a filled sample shows every field is taken from the file, not left as it was.
  SPtr<Measurement> back = SampleMeasurement(9);  // every field differs from the reset values
  Read(*back);
  EXPECT_EQ(Describe(*back), kResetMeasurement);
}

TEST_F(RecordFileTest, RecordsRoundTripFieldByField) {
  // Each seed writes a measurement and then an event over the same file, so each read sees only
  // the record just written.
  for (int seed : {0, 1, 7}) {
    SCOPED_TRACE(seed);
    Write(*SampleMeasurement(seed));
    SPtr<Measurement> m = Measurement::Create();
    Read(*m);
    EXPECT_EQ(Describe(*m), Describe(*SampleMeasurement(seed)));
    Write(*SampleEvent(seed));
    SPtr<Event> e = Event::Create();
    Read(*e);
    EXPECT_EQ(Describe(*e), Describe(*SampleEvent(seed)));
  }
}

TEST_F(RecordFileTest, MeasurementCutInItsBssidIsRefused) {
  // recType, cnu, cnr and three of the six bssid bytes.
  contracts_testing::WriteAll(Dir() / "record.bin", std::string(4 + 8 + 8 + 3, '\x01'));
  // 4 + 8 + 8 + 3 = 23 bytes: reading runs out inside the bssid, and Read passes the EOFException
  // on after closing.
  SPtr<Measurement> m = Measurement::Create();
  EXPECT_THROW(Read(*m), zvio::EOFException);
}

}  // namespace
}  // namespace zvbehave
