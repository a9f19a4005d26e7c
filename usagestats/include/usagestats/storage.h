// Storage: the crash-safe store of measurements and events.
//
// Files, for a store created over X (the manager passes its folder + "behave_storage.bin"):
//   X              items, appended one record per item
//   X.meta         magic and item count; the count is the commit point
//   X.back         copy of X taken when a transaction starts
//   X.meta.back    copy of X.meta taken likewise
//   X.update       exists only while a transaction is open
// A crash while X.update exists is undone at the next Create, from the two copies. The layouts
// are in docs/file-formats.md, the recovery rules in docs/usagestats.md.
//
//   SPtr<Storage> store = Storage::Create(dir + u"behave_storage.bin");
//   if (store->StartTransaction() == 0) {
//     if (store->Add(event) == 0) store->CommitTransaction(); else store->Rollback();
//   }
//
// No lock of its own: the behaviour manager calls it under its lock. All file access goes
// through the DiskIo factory installed in zvfile::FileGlobals.
#pragma once

#include <corekit/sptr.h>
#include <corekit/string.h>
#include <corekit/unknown.h>
#include <diskio/file_interfaces.h>
#include <usagestats/event.h>
#include <usagestats/measurement.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zavo::cl {
class ReqBehavior;
}

namespace zvbehave {

class USAGESTATS_EXPORT Storage : public zvlang::ZvUnknownItf {
 public:
  static const zvlang::CZvString backupSuffix;            // ".back"
  static const zvlang::CZvString updateInProgressSuffix;  // ".update"
  static const zvlang::CZvString metaSuffix;              // ".meta"
  static const zvlang::CZvString module;                  // "Behavior Storage", of trace lines

  // Result codes.
  static constexpr int32_t E_IN_TRANSACTION = -1018;
  static constexpr int32_t E_STEP_META_BACKUP = -1019;   // in the trace line only
  static constexpr int32_t E_STEP_ITEMS_BACKUP = -1020;  // in the trace line only
  static constexpr int32_t E_STEP_ALLOCATE = -1021;      // in the trace line only
  static constexpr int32_t E_STEP_MARKER = -1022;        // in the trace line only
  static constexpr int32_t E_NOT_IN_TRANSACTION = -1023;
  static constexpr int32_t E_START_IO = -1024;
  static constexpr int32_t E_ADD_NOT_IN_TRANSACTION = -1025;
  static constexpr int32_t E_CREATE_EMPTY_IO = -1026;
  static constexpr int32_t E_START_UNEXPECTED = -1027;
  static constexpr int32_t E_ADD_IO = -1031;
  static constexpr int32_t E_GET_DATA_IO = -1033;
  static constexpr int32_t E_META_UNREADABLE = -1034;
  static constexpr int32_t E_MEASURE_ALLOC = -1039;
  static constexpr int32_t E_MEASURE_ADD = -1040;
  static constexpr int32_t E_EVENT_ALLOC = -1042;
  static constexpr int32_t E_EVENT_ADD = -1043;

  // The meta file's magic, 0xABCD0003.
  static constexpr int32_t META_MAGIC = static_cast<int32_t>(0xABCD0003u);
  // Record tags of the items file. Written to disk: never change them.
  static constexpr int32_t TAG_MEASUREMENT = 1;
  static constexpr int32_t TAG_EVENT = 2;

  // Opens the store over path, recovering an interrupted transaction; null when the files
  // cannot be brought into a usable state (they are then purged, or left for the next start
  // when recovery itself failed). Throws OutOfMemoryError.
  static SPtr<Storage> Create(const zvlang::CZvString& path);

  int AddRef() const override;
  int Release() const override;
  virtual ~Storage();

  // 0, E_IN_TRANSACTION, E_START_IO or E_START_UNEXPECTED.
  int32_t StartTransaction();
  // 0 or E_NOT_IN_TRANSACTION. A transaction in which an Add failed is rolled back instead,
  // and gives E_ADD_IO.
  int32_t CommitTransaction();
  // Returns the files and the count to their state before the transaction.
  void Rollback();
  // Append one item inside a transaction: 0, E_ADD_NOT_IN_TRANSACTION or E_ADD_IO.
  int32_t Add(const SPtr<Measurement>& measurement);
  int32_t Add(const SPtr<Event>& event);
  // Appends one MeasureReq or EventReq per stored item to the report's lists, filling missing
  // server times as local time - localMinusServer. reportTime is not consulted. 0 or
  // E_GET_DATA_IO (the items appended before the failure stay in the report).
  int32_t GetData(zavo::cl::ReqBehavior& report, int64_t reportTime,
                  int64_t localMinusServer) const;
  int32_t NumItems() const;
  // Deletes every item.
  void PurgeData();

 protected:
  Storage();

  int32_t Construct(const zvlang::CZvString& path);
  int32_t ConstructFileNames(const zvlang::CZvString& path);
  int32_t Load();
  int32_t DoLoad(bool metaExists);
  int32_t CreateEmptyItemsFile();
  int32_t DoAdd(const StorageItemItf& item, int32_t tag);
  void RollbackWithoutClose();
  void CloseTransaction();
  void CreateFileMgr() const;
  void ReleaseFileMgr() const;
  void DeleteFile(const zvlang::CZvString& name) const;
  void DoPurgeData();
  int32_t DoGetData(SPtr<zvfile::ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                    int64_t localMinusServer) const;
  void ReadItem(SPtr<zvfile::ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                int64_t localMinusServer) const;
  int32_t ReadMeasurement(SPtr<zvfile::ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                          int64_t localMinusServer) const;
  int32_t ReadEvent(SPtr<zvfile::ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                    int64_t localMinusServer) const;
  static void CloseReadFile(SPtr<zvfile::ReadFileItf>& file);
  static void CloseWriteFile(SPtr<zvfile::WriteFileItf>& file);

 private:
  // Brings the items file and the count into agreement with the meta file: the items file is
  // cut after the count's whole records; a torn file keeps its whole records and the meta file
  // is rewritten with their number. Throws zvio::IOException.
  void SyncItemsWithMeta();
  // Copies the two backups over the live files, where they exist.
  void RestoreBackups();
  // RollbackWithoutClose that traces a failure and leaves the recovery for later.
  void RollbackQuietly();
  // The meta file's count; valid is false for a missing, short or wrong-magic file.
  int32_t ReadMetaCount(bool& valid);
  void WriteMeta(int32_t count);
  void EmptyItemsFile();

  mutable int32_t mRefCount = 0;
  mutable zvfile::FileMgrItf* mFileMgr = nullptr;
  zvlang::CZvString mItemsFile;
  zvlang::CZvString mItemsBackup;
  zvlang::CZvString mUpdateMarker;
  zvlang::CZvString mMetaFile;
  zvlang::CZvString mMetaBackup;
  int32_t mNumItems = 0;
  bool mInTransaction = false;

  // Count when the open transaction started; the count again if its rollback fails.
  int32_t mItemsAtStart = 0;
  // An Add of the open transaction failed: its commit becomes a rollback.
  bool mAddFailed = false;
  // A rollback failed and left the marker: the next transaction repeats it first.
  bool mRecoveryPending = false;
};

}  // namespace zvbehave
