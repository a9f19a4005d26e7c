// The item store and the parameters file over any bytes: the input becomes the items, meta,
// backup and parameters files (and perhaps the in-progress marker) of an install folder; then
// Storage::Create, GetData into a report, one transaction, and BehaveParams::Create. Whatever
// the files held, nothing may crash, leak or allocate beyond the files, and a purge followed
// by a transaction must leave exactly that transaction's item.
//
// Input: flags:u8 metaLen:u16 paramsLen:u16 itemsBackLen:u16 metaBackLen:u16
//        meta params itemsBack metaBack items...
// flags bit 0: the marker "behave_storage.bin.update" exists; bit 1: the backups exist.
#include <diskio/file_globals.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/behave_params.h>
#include <usagestats/storage.h>
#include <usagestats_testing/items_file.h>
#include <usagestats_testing/posix_file_service.h>

#include <cstdint>
#include <filesystem>

#include "support/fuzz_files.h"
#include "support/fuzz_input.h"

namespace {

using usagestats_testing::FromUtf8;

struct Services {
  Services() { zvfile::FileGlobals::SetFactory(&disk); }
  usagestats_testing::PosixFileFactory disk;
};

int32_t ReportItems(zvbehave::Storage& store, int32_t& measures) {
  zavo::cl::ReqBehavior report;
  const int32_t rc = store.GetData(report, 0, 0);
  measures = report.measureList.Count();
  return rc == 0 ? measures + report.eventList.Count() : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Services services;
  static const std::filesystem::path folder = zavo_fuzz::ScratchFolder() / "store";
  std::filesystem::create_directories(folder);
  zavo_fuzz::EmptyFolder(folder);

  zavo_fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const uint16_t metaLen = in.U16(), paramsLen = in.U16(), itemsBackLen = in.U16(),
                 metaBackLen = in.U16();
  const std::filesystem::path items = folder / "behave_storage.bin";
  const std::filesystem::path params = folder / "behave_params.bin";
  zavo_fuzz::WriteFileBytes(items.string() + ".meta", in.Bytes(metaLen));
  zavo_fuzz::WriteFileBytes(params, in.Bytes(paramsLen));
  const std::string_view itemsBack = in.Bytes(itemsBackLen);
  const std::string_view metaBack = in.Bytes(metaBackLen);
  if (flags & 2) {
    zavo_fuzz::WriteFileBytes(items.string() + ".back", itemsBack);
    zavo_fuzz::WriteFileBytes(items.string() + ".meta.back", metaBack);
  }
  if (flags & 1) zavo_fuzz::WriteFileBytes(items.string() + ".update", "");
  zavo_fuzz::WriteFileBytes(items, in.Rest());

  const zvlang::CZvString itemsName = FromUtf8(items.string());
  {
    SPtr<zvbehave::Storage> store = zvbehave::Storage::Create(itemsName);
    if (store) {
      int32_t measures = 0;
      ReportItems(*store, measures);
      if (store->StartTransaction() == 0) {
        store->Add(usagestats_testing::SampleMeasurement(1));
        store->Add(usagestats_testing::SampleEvent(2));
        store->CommitTransaction();
      }
      ReportItems(*store, measures);

      // A purge gives a valid empty store whatever came before.
      store->PurgeData();
      if (store->NumItems() != 0) zavo_fuzz::Fail("items left after a purge");
      if (store->StartTransaction() != 0) zavo_fuzz::Fail("no transaction after a purge");
      if (store->Add(usagestats_testing::SampleMeasurement(3)) != 0) zavo_fuzz::Fail("add failed");
      if (store->CommitTransaction() != 0) zavo_fuzz::Fail("commit failed");
      if (ReportItems(*store, measures) != 1 || measures != 1) {
        zavo_fuzz::Fail("the report after a purge is not the one item stored");
      }
    }
  }
  // Whatever the first opening did, the second finds a valid store (a failed load purges).
  SPtr<zvbehave::Storage> reopened = zvbehave::Storage::Create(itemsName);
  if (!reopened) reopened = zvbehave::Storage::Create(itemsName);
  if (!reopened) zavo_fuzz::Fail("the store does not open after a failed load");

  // The parameters: any file loads; a changed value is written and read back.
  SPtr<zvbehave::BehaveParams> p = zvbehave::BehaveParams::Create(FromUtf8(params.string()));
  const int64_t cnu = static_cast<int64_t>(static_cast<uint64_t>(p->getCnu()) + 1);
  p->setCnu(cnu);
  p->setPrevCellTraffic(zvbehave::Traffic(p->getGmtMs(), p->getServerMs()));
  SPtr<zvbehave::BehaveParams> again = zvbehave::BehaveParams::Create(FromUtf8(params.string()));
  if (again->getCnu() != cnu) zavo_fuzz::Fail("a saved parameter did not read back");
  (void)again->LocalMinusServer();
  return 0;
}
