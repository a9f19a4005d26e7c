// The item store's files, all through the DiskIo file services (typed values little-endian,
// utf8 := count:int32 bytes, as docs/file-formats.md gives them):
//
//   X.meta       := magic:int32 count:int32          -- magic 0xABCD0003
//   X            := record*                           -- exactly count whole records
//   record       := tag:int32 (measurement | event)   -- tag 1 or 2; never renumber
//   measurement  := see Measurement::WriteTo
//   event        := see Event::WriteTo
//   X.back       := byte copy of X at the start of the last transaction
//   X.meta.back  := byte copy of X.meta likewise
//   X.update     := empty; present while a transaction is open
//
// The meta count is the commit point: DoAdd writes count + 1 before it appends the record, and
// while X.update exists a crash is undone from the two copies. Whatever happens, the items file
// is brought back to exactly count whole records (SyncItemsWithMeta), so that a later append
// lands right after the last committed record.
#include <corekit/string_builder.h>
#include <corekit/throwable.h>
#include <diskio/file_globals.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <tracelog/log.h>
#include <usagestats/storage.h>

#include <algorithm>
#include <memory>
#include <new>

namespace zvbehave {

using zvfile::FileGlobals;
using zvfile::ReadFileItf;
using zvfile::WriteFileItf;
using zvlang::CZvString;
using zvlang::CZvStringBuilder;
using zvlogger::Log;
using zvlogger::TLogLevel;

const CZvString Storage::backupSuffix(u".back");
const CZvString Storage::updateInProgressSuffix(u".update");
const CZvString Storage::metaSuffix(u".meta");
const CZvString Storage::module(u"Behavior Storage");

namespace {

bool Enabled(int32_t level) { return Log::mLevel >= level; }

void TraceText(int32_t level, const CZvString& prefix, const zvlang::Throwable& t) {
  if (!Enabled(level)) return;
  CZvStringBuilder b;
  b.append(prefix).append(t.getMessage());
  if (level == TLogLevel::ZV_ERROR) {
    Log::Err(Storage::module, b.toString());
  } else {
    Log::Info(Storage::module, b.toString());
  }
}

int64_t WrappingSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// A read file over a random-access file that turns a typed read that did not complete into
// zvio::EOFException. File services differ there: one raises, another gives 0 and leaves the
// position where it was. Either way a read that did not move the position found nothing.
class CheckedReader final : public ReadFileItf {
 public:
  explicit CheckedReader(SPtr<zvfile::RandomAccessFileItf> file) : mFile(std::move(file)) {}

  int AddRef() const override { return ++mRefCount; }
  int Release() const override {
    const int count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }

  void Open(const CZvString& name) override {
    mFile->Open(name, zvfile::TOpenMode::ZV_MUST_EXIST);
    mPosition = mFile->GetFilePointer();
  }
  void OpenEx(const CZvString& name, zvfile::TEncType::T encType) override {
    if (encType != zvfile::TEncType::ZV_PLAIN) {
      throw zvio::IOException(CZvString(u"Encrypting files not yet supported"));
    }
    Open(name);
  }
  void Close() override { mFile->Close(); }
  int Read(char* buffer, int count) override {
    const int n = mFile->Read(buffer, count);
    mPosition = mFile->GetFilePointer();
    return n;
  }
  bool ReadBoolean() override { return ReadInt8() != 0; }
  char ReadInt8() override { return Checked(mFile->ReadInt8()); }
  short ReadInt16() override { return Checked(mFile->ReadInt16()); }
  int ReadInt32() override { return Checked(mFile->ReadInt32()); }
  int64_t ReadInt64() override { return Checked(mFile->ReadInt64()); }
  CZvString ReadUTF8() override { return Checked(mFile->ReadUTF8()); }

  zvfile::RandomAccessFileItf& File() { return *mFile; }
  int Position() const { return mPosition; }

 private:
  ~CheckedReader() override = default;

  template <class T>
  T Checked(T value) {
    const int at = mFile->GetFilePointer();
    if (at == mPosition) throw zvio::EOFException(CZvString(u"Unexpected end of file"));
    mPosition = at;
    return value;
  }

  SPtr<zvfile::RandomAccessFileItf> mFile;
  int mPosition = 0;
  mutable int mRefCount = 0;
};

// The report's codec cannot write a surrogate unit, and a call it cannot write fails the whole
// report, every time: one network name with a character outside the BMP would keep every item
// in the store for good. Such a character (a pair, or a unit alone) goes out as U+FFFD; the store
// keeps the name as it was.
int CopyReportText(CZavoHesString& target, const CZvString& text) {
  const char16_t* units = text.c_str();
  const int length = text.length();
  const auto surrogate = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; };
  if (std::none_of(units, units + length, surrogate)) {
    return target.Copy(units, static_cast<uint32_t>(length));
  }
  // Never longer than the name: a pair becomes one unit.
  std::unique_ptr<char16_t[]> replaced(new (std::nothrow) char16_t[length]);
  if (!replaced) return HES_E_NO_MEMORY;
  uint32_t out = 0;
  for (int i = 0; i < length; ++i) {
    const char16_t unit = units[i];
    if (!surrogate(unit)) {
      replaced[out++] = unit;
      continue;
    }
    replaced[out++] = u'\uFFFD';
    if (unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
  }
  return target.Copy(replaced.get(), out);
}

SPtr<CheckedReader> NewCheckedReader(zvfile::FileMgrItf& manager) {
  CheckedReader* reader = new (std::nothrow) CheckedReader(manager.AllocateRandomAccessFile());
  if (!reader) zvlang::OutOfMemoryError::ThrowInstance();
  return SPtr<CheckedReader>(reader);
}

}  // namespace

// ----- creation and loading

SPtr<Storage> Storage::Create(const CZvString& path) {
  Storage* raw = new (std::nothrow) Storage;
  if (!raw) zvlang::OutOfMemoryError::ThrowInstance();
  SPtr<Storage> store(raw);
  if (store->Construct(path) != 0) return SPtr<Storage>();
  return store;
}

Storage::Storage() = default;

Storage::~Storage() { ReleaseFileMgr(); }

int Storage::AddRef() const { return ++mRefCount; }

int Storage::Release() const {
  const int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

int32_t Storage::Construct(const CZvString& path) {
  ConstructFileNames(path);
  return Load();
}

int32_t Storage::ConstructFileNames(const CZvString& path) {
  mItemsFile = path;
  mItemsBackup = path + backupSuffix;
  mUpdateMarker = path + updateInProgressSuffix;
  mMetaFile = path + metaSuffix;
  mMetaBackup = path + metaSuffix + backupSuffix;
  return 0;
}

int32_t Storage::Load() {
  CreateFileMgr();
  int32_t result = 0;
  bool metaExists = false;
  try {
    // The marker stays: a recovery cut short is repeated at the next start.
    if (mFileMgr->FileExists(mUpdateMarker)) RestoreBackups();
    metaExists = mFileMgr->FileExists(mMetaFile);
  } catch (const zvio::IOException& e) {
    // Nothing is purged: the files stay as they are for the next start.
    TraceText(TLogLevel::ZV_ERROR, u"Failed to recover the store: ", e);
    result = E_META_UNREADABLE;
  }
  if (result == 0) result = DoLoad(metaExists);
  if (result == 0) {
    try {
      SyncItemsWithMeta();
    } catch (const zvio::IOException& e) {
      TraceText(TLogLevel::ZV_ERROR, u"Failed to check the items file: ", e);
      result = E_META_UNREADABLE;
    }
  }
  ReleaseFileMgr();
  return result;
}

int32_t Storage::DoLoad(bool metaExists) {
  if (!metaExists) {
    // The items file is emptied by SyncItemsWithMeta, so that the two agree.
    return CreateEmptyItemsFile();
  }
  int32_t result = 0;
  SPtr<ReadFileItf> file;
  try {
    file = NewCheckedReader(*mFileMgr).Get();
    file->Open(mMetaFile);
    const int32_t magic = file->ReadInt32();
    const int32_t count = magic == META_MAGIC ? file->ReadInt32() : -1;
    if (count >= 0) {
      mNumItems = count;
    } else {
      if (Enabled(TLogLevel::ZV_DEBUG)) {
        Log::Debug(module, CZvString(u"Meta file corrupted or missing. Creating empty file->.."));
      }
      if (CreateEmptyItemsFile() != 0) {
        throw zvio::IOException(CZvString(u"Failed to create empty file"));
      }
    }
  } catch (const zvio::IOException& e) {
    TraceText(TLogLevel::ZV_ERROR, u"Failed to read from meta file: ", e);
    result = E_META_UNREADABLE;
  }
  CloseReadFile(file);
  // Discarded, so that the next start finds an empty, valid store.
  if (result != 0) PurgeData();
  return result;
}

int32_t Storage::CreateEmptyItemsFile() {
  SPtr<WriteFileItf> file;
  try {
    file = mFileMgr->AllocateWriteFile();
    file->Replace(mMetaFile);
    file->WriteInt32(META_MAGIC);
    file->WriteInt32(0);
  } catch (const zvio::IOException& e) {
    TraceText(TLogLevel::ZV_ERROR, u"CreateEmptyItemsFile() failed: ", e);
    CloseWriteFile(file);
    return E_CREATE_EMPTY_IO;
  }
  CloseWriteFile(file);
  mNumItems = 0;
  return 0;
}

// ----- transactions

int32_t Storage::StartTransaction() {
  if (mInTransaction) return E_IN_TRANSACTION;
  CreateFileMgr();
  int32_t step = E_STEP_META_BACKUP;
  try {
    try {
      // A rollback that failed earlier comes first, or the copies below would make its
      // uncommitted state the state to return to.
      if (mRecoveryPending) RollbackWithoutClose();
      // A missing meta file would leave an older copy in place of its backup.
      if (!mFileMgr->FileExists(mMetaFile)) WriteMeta(mNumItems);
      mFileMgr->CopyFile(mMetaFile, mMetaBackup);
      step = E_STEP_ITEMS_BACKUP;
      if (mFileMgr->FileExists(mItemsFile)) {
        // Records left by a purge that could not delete the file must not precede ours.
        if (mNumItems == 0) EmptyItemsFile();
        mFileMgr->CopyFile(mItemsFile, mItemsBackup);
      } else {
        // A backup of an earlier items file would bring its records back at a rollback.
        mFileMgr->DeleteFile(mItemsBackup);
        if (mFileMgr->FileExists(mItemsBackup)) {
          throw zvio::IOException(CZvString(u"Failed to delete the stale items backup"));
        }
      }
      step = E_STEP_ALLOCATE;
      SPtr<WriteFileItf> marker = mFileMgr->AllocateWriteFile();
      step = E_STEP_MARKER;
      marker->Replace(mUpdateMarker);
      CloseWriteFile(marker);
    } catch (const zvio::IOException& e) {
      if (Enabled(TLogLevel::ZV_ERROR)) {
        CZvStringBuilder b;
        b.append(u"StartTransaction failed with err").append(step).append(u": ").append(
            e.getMessage());
        Log::Err(module, b.toString());
      }
      RollbackQuietly();
      ReleaseFileMgr();
      return E_START_IO;
    }
  } catch (const zvlang::Throwable& t) {
    if (Enabled(TLogLevel::ZV_ERROR)) {
      CZvStringBuilder b;
      b.append(u"StartTransaction got unexpected throwable: ").append(t.toString());
      Log::Err(module, b.toString());
    }
    RollbackQuietly();
    ReleaseFileMgr();
    return E_START_UNEXPECTED;
  }
  mInTransaction = true;
  mItemsAtStart = mNumItems;
  mAddFailed = false;
  return 0;
}

int32_t Storage::CommitTransaction() {
  if (!mInTransaction) return E_NOT_IN_TRANSACTION;
  if (mAddFailed) {
    // The files may hold a count without its record: never make that the committed state.
    Rollback();
    return E_ADD_IO;
  }
  CloseTransaction();
  return 0;
}

void Storage::Rollback() {
  CreateFileMgr();
  try {
    RollbackWithoutClose();
  } catch (const zvio::IOException& e) {
    TraceText(TLogLevel::ZV_ERROR, u"Rollback failed: ", e);
    // The marker stays, so the next transaction (or the next start) repeats the rollback.
    if (mInTransaction) mNumItems = mItemsAtStart;
    mRecoveryPending = true;
    ReleaseFileMgr();
    mInTransaction = false;
    return;
  }
  CloseTransaction();
}

void Storage::RollbackWithoutClose() {
  if (!mFileMgr->FileExists(mUpdateMarker)) return;
  RestoreBackups();
  bool valid = false;
  const int32_t count = ReadMetaCount(valid);
  if (valid) {
    mNumItems = count;
  } else {
    WriteMeta(0);
    mNumItems = 0;
  }
  SyncItemsWithMeta();
  mRecoveryPending = false;
}

void Storage::RestoreBackups() {
  if (mFileMgr->FileExists(mItemsBackup)) mFileMgr->CopyFile(mItemsBackup, mItemsFile);
  if (mFileMgr->FileExists(mMetaBackup)) mFileMgr->CopyFile(mMetaBackup, mMetaFile);
}

void Storage::RollbackQuietly() {
  try {
    RollbackWithoutClose();
  } catch (const zvio::IOException& e) {
    TraceText(TLogLevel::ZV_ERROR, u"Rollback failed: ", e);
    mRecoveryPending = true;
  }
}

void Storage::CloseTransaction() {
  if (mFileMgr != nullptr) {
    // A marker that survives makes the next start undo this transaction.
    DeleteFile(mUpdateMarker);
  }
  ReleaseFileMgr();
  mInTransaction = false;
}

// ----- adding

int32_t Storage::Add(const SPtr<Measurement>& measurement) {
  if (Enabled(TLogLevel::ZV_INFO)) {
    CZvStringBuilder b;
    b.append(u"Adding a measurement to storage: in-trans=").append(mInTransaction);
    Log::Info(module, b.toString());
  }
  return DoAdd(*measurement, TAG_MEASUREMENT);
}

int32_t Storage::Add(const SPtr<Event>& event) {
  if (Enabled(TLogLevel::ZV_INFO)) {
    CZvStringBuilder b;
    b.append(u"Adding an event to storage: in-trans=").append(mInTransaction);
    Log::Info(module, b.toString());
  }
  return DoAdd(*event, TAG_EVENT);
}

int32_t Storage::DoAdd(const StorageItemItf& item, int32_t tag) {
  if (!mInTransaction) return E_ADD_NOT_IN_TRANSACTION;
  SPtr<WriteFileItf> meta;
  SPtr<WriteFileItf> items;
  try {
    meta = mFileMgr->AllocateWriteFile();
    meta->Open(mMetaFile);
    meta->WriteInt32(META_MAGIC);
    meta->WriteInt32(mNumItems + 1);
    items = mFileMgr->AllocateWriteFile();
    items->OpenEx2(mItemsFile, zvfile::TEncType::ZV_PLAIN, zvfile::TOpenPos::ZV_END);
    items->WriteInt32(tag);
    item.WriteTo(items);
  } catch (const zvio::IOException& e) {
    TraceText(TLogLevel::ZV_ERROR, u"DoAdd() failed: ", e);
    CloseWriteFile(items);
    CloseWriteFile(meta);
    mAddFailed = true;
    return E_ADD_IO;
  }
  ++mNumItems;
  CloseWriteFile(items);
  CloseWriteFile(meta);
  return 0;
}

// ----- purging

void Storage::PurgeData() {
  if (Enabled(TLogLevel::ZV_DEBUG)) Log::Debug(module, CZvString(u"Purging data"));
  const bool held = mFileMgr != nullptr;
  CreateFileMgr();
  DoPurgeData();
  if (!held) ReleaseFileMgr();
}

void Storage::DoPurgeData() {
  DeleteFile(mItemsFile);
  DeleteFile(mMetaFile);
  DeleteFile(mUpdateMarker);
  try {
    // An items file that would not go is emptied, so none of its records can be read again.
    if (mFileMgr->FileExists(mItemsFile)) EmptyItemsFile();
  } catch (const zvio::IOException& e) {
    // The next transaction empties it before its first record (the count is 0).
    TraceText(TLogLevel::ZV_ERROR, u"Failed to empty the items file: ", e);
  }
  // The records are gone even when the meta file cannot be written again.
  mNumItems = 0;
  CreateEmptyItemsFile();
}

// ----- reading

int32_t Storage::GetData(zavo::cl::ReqBehavior& report, int64_t /*reportTime*/,
                         int64_t localMinusServer) const {
  if (mNumItems == 0) {
    // Nothing to read: an empty store may have no items file at all.
    report.measureList.SetNull(report.measureList.Count() == 0);
    report.eventList.SetNull(report.eventList.Count() == 0);
    return 0;
  }
  const bool held = mFileMgr != nullptr;
  CreateFileMgr();
  int32_t result = 0;
  SPtr<ReadFileItf> file;
  try {
    file = mFileMgr->AllocateReadFile();
    file->Open(mItemsFile);
    result = DoGetData(file, report, localMinusServer);
  } catch (const zvio::IOException& e) {
    TraceText(TLogLevel::ZV_ERROR, u"GetData() failed: ", e);
    result = E_GET_DATA_IO;
    // The items appended so far stay, and a list that holds some is not null.
    if (report.measureList.Count() > 0) report.measureList.SetNull(false);
    if (report.eventList.Count() > 0) report.eventList.SetNull(false);
  }
  CloseReadFile(file);
  if (!held) ReleaseFileMgr();
  return result;
}

int32_t Storage::DoGetData(SPtr<ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                           int64_t localMinusServer) const {
  for (int32_t i = 0; i < mNumItems; ++i) ReadItem(file, report, localMinusServer);
  report.measureList.SetNull(report.measureList.Count() == 0);
  report.eventList.SetNull(report.eventList.Count() == 0);
  return 0;
}

void Storage::ReadItem(SPtr<ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                       int64_t localMinusServer) const {
  const int32_t tag = file->ReadInt32();
  if (tag == TAG_MEASUREMENT) {
    ReadMeasurement(file, report, localMinusServer);
  } else if (tag == TAG_EVENT) {
    ReadEvent(file, report, localMinusServer);
  } else {
    CZvStringBuilder b;
    b.append(u"Unknown record type: ").append(tag);
    throw zvio::IOException(b.toString());
  }
}

int32_t Storage::ReadMeasurement(SPtr<ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                                 int64_t localMinusServer) const {
  SPtr<Measurement> m = Measurement::Create();
  m->ReadFrom(file);
  if (m->crTmSrvr <= 0 && m->crTmLcl > 0) m->crTmSrvr = WrappingSub(m->crTmLcl, localMinusServer);
  auto* req = new (std::nothrow) zavo::cl::MeasureReq;
  if (req == nullptr) return E_MEASURE_ALLOC;
  req->recType = m->recType;
  req->cnu = m->cnu;
  req->cnr = m->cnr;
  req->crTmSrvr = m->crTmSrvr;
  req->crTmLcl = m->crTmLcl;
  req->duration = m->duration;
  req->sessType = m->sessType;
  req->wifiRx = m->wifiRx;
  req->wifiTx = m->wifiTx;
  req->cellRx = m->cellRx;
  req->cellTx = m->cellTx;
  req->totalConnTm = m->totalConnTm;
  req->apConnTm = m->apConnTm;
  req->bw = m->bw;
  req->connDev = m->connDev;
  req->connDevBitmask = m->connDevBitmask;
  try {
    req->setBssid(m->bssid->Value(), m->bssid->Length());
  } catch (...) {
    delete req;
    throw;
  }
  if (report.measureList.Add(*req) != HES_OK) {
    delete req;
    return E_MEASURE_ADD;
  }
  return 0;
}

int32_t Storage::ReadEvent(SPtr<ReadFileItf>& file, zavo::cl::ReqBehavior& report,
                           int64_t localMinusServer) const {
  SPtr<Event> e = Event::Create();
  e->ReadFrom(file);
  if (e->evTmSrvr <= 0 && e->evTmLcl > 0) e->evTmSrvr = WrappingSub(e->evTmLcl, localMinusServer);
  auto* req = new (std::nothrow) zavo::cl::EventReq;
  if (req == nullptr) return E_EVENT_ALLOC;
  req->recType = e->recType;
  req->cnu = e->cnu;
  req->evTmSrvr = e->evTmSrvr;
  req->evTmLcl = e->evTmLcl;
  req->duration = e->duration;
  req->clVer = e->clVer;
  req->cnr = e->cnr;
  if (CopyReportText(req->ssid, e->ssid) != HES_OK) {
    delete req;
    return E_EVENT_ALLOC;
  }
  req->failReason = e->failReason;
  if (report.eventList.Add(*req) != HES_OK) {
    delete req;
    return E_EVENT_ADD;
  }
  return 0;
}

int32_t Storage::NumItems() const { return mNumItems; }

// ----- keeping the items file and the count in agreement

void Storage::SyncItemsWithMeta() {
  if (!mFileMgr->FileExists(mItemsFile)) {
    if (mNumItems != 0) {
      if (Enabled(TLogLevel::ZV_INFO)) {
        CZvStringBuilder b;
        b.append(u"Items file missing: the count ").append(mNumItems).append(u" becomes 0");
        Log::Info(module, b.toString());
      }
      WriteMeta(0);
      mNumItems = 0;
    }
    return;
  }
  SPtr<CheckedReader> reader = NewCheckedReader(*mFileMgr);
  SPtr<ReadFileItf> file(reader.Get());
  try {
    file->Open(mItemsFile);
    int32_t whole = 0;
    int end = reader->Position();
    bool unknownTag = false;
    while (whole < mNumItems) {
      try {
        const int32_t tag = file->ReadInt32();
        if (tag == TAG_MEASUREMENT) {
          Measurement m;
          m.ReadFrom(file);
        } else if (tag == TAG_EVENT) {
          Event e;
          e.ReadFrom(file);
        } else {
          unknownTag = true;
          break;
        }
      } catch (const zvio::EOFException&) {
        break;
      }
      ++whole;
      end = reader->Position();
    }
    // An unknown tag is left for GetData to report (-1033), which has the store purged.
    if (!unknownTag) {
      if (end < reader->File().GetSize()) reader->File().SetSize(end);
      if (whole < mNumItems) {
        if (Enabled(TLogLevel::ZV_INFO)) {
          CZvStringBuilder b;
          b.append(u"Items file torn: kept ").append(whole).append(u" of ").append(mNumItems).append(
              u" items");
          Log::Info(module, b.toString());
        }
        WriteMeta(whole);
        mNumItems = whole;
      }
    }
  } catch (...) {
    CloseReadFile(file);
    throw;
  }
  CloseReadFile(file);
}

int32_t Storage::ReadMetaCount(bool& valid) {
  valid = false;
  if (!mFileMgr->FileExists(mMetaFile)) return 0;
  SPtr<ReadFileItf> file(NewCheckedReader(*mFileMgr).Get());
  int32_t count = 0;
  try {
    file->Open(mMetaFile);
    if (file->ReadInt32() == META_MAGIC) {
      count = file->ReadInt32();
      valid = count >= 0;
    }
  } catch (const zvio::EOFException&) {
    valid = false;
  } catch (...) {
    CloseReadFile(file);
    throw;
  }
  CloseReadFile(file);
  return valid ? count : 0;
}

void Storage::WriteMeta(int32_t count) {
  SPtr<WriteFileItf> file = mFileMgr->AllocateWriteFile();
  try {
    file->Replace(mMetaFile);
    file->WriteInt32(META_MAGIC);
    file->WriteInt32(count);
  } catch (...) {
    CloseWriteFile(file);
    throw;
  }
  CloseWriteFile(file);
}

void Storage::EmptyItemsFile() {
  SPtr<WriteFileItf> file = mFileMgr->AllocateWriteFile();
  try {
    file->Replace(mItemsFile);
  } catch (...) {
    CloseWriteFile(file);
    throw;
  }
  CloseWriteFile(file);
}

// ----- file services

void Storage::CreateFileMgr() const {
  if (mFileMgr == nullptr) mFileMgr = FileGlobals::GetFactory().CreateFileMgr();
}

void Storage::ReleaseFileMgr() const {
  if (mFileMgr != nullptr) FileGlobals::GetFactory().ReleaseFileMgr(mFileMgr);
  mFileMgr = nullptr;
}

void Storage::DeleteFile(const CZvString& name) const {
  try {
    mFileMgr->DeleteFile(name);
  } catch (const zvio::IOException&) {
  }
}

void Storage::CloseReadFile(SPtr<ReadFileItf>& file) {
  if (file.IsNull()) return;
  try {
    file->Close();
  } catch (const zvio::IOException&) {
  }
}

void Storage::CloseWriteFile(SPtr<WriteFileItf>& file) {
  if (file.IsNull()) return;
  try {
    file->Close();
  } catch (const zvio::IOException&) {
  }
}

}  // namespace zvbehave
