// The parameters file, 76 bytes, through the DiskIo typed writes (little-endian):
//
//   params := version:int32 cnu:int64 cnr:int64 localMs:int64 gmtMs:int64 serverMs:int64
//             lastShutdownMs:int64 lastLimitExceededMs:int64 prevCellRx:int64 prevCellTx:int64
//   version := 0x5A5A5A5A ("ZZZZ")
//
// Every change rewrites it in place; it never changes size.
#include <corekit/string_builder.h>
#include <corekit/throwable.h>
#include <diskio/file_globals.h>
#include <tracelog/log.h>
#include <usagestats/behave_params.h>

#include <new>

namespace zvbehave {

using zvfile::FileGlobals;
using zvlang::CZvString;
using zvlogger::Log;
using zvlogger::TLogLevel;

// Load reads the fields only when the file starts with this value; otherwise they keep the zeros
// Create set.
const int32_t BehaveParams::mExpectedFileVer = 0x5A5A5A5A;
const CZvString BehaveParams::module(u"SPtr<BehaveParams>");

namespace {

// Subtracts in uint64_t so that overflow wraps instead of being undefined: 0 minus INT64_MIN gives
// INT64_MIN.
int64_t WrappingSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Returns before building the text when the log level would drop the line.
void TraceError(const char16_t* prefix, const zvlang::Throwable& t) {
  if (Log::mLevel < TLogLevel::ZV_ERROR) return;
  zvlang::CZvStringBuilder b;
  b.append(prefix).append(t.getMessage());
  Log::Err(BehaveParams::module, b.toString());
}

// A failing Close is ignored so that the manager is still handed back to the factory.
void ReleaseManager(zvfile::FileMgrItf*& manager) {
  if (manager == nullptr) return;
  try {
    manager->Close();
  } catch (const zvio::IOException&) {
  }
  FileGlobals::GetFactory().ReleaseFileMgr(manager);
}

}  // namespace

// Zero runs before Load so that a missing or unreadable file leaves every field at 0. Load catches
// its own exceptions, so only an allocation failure escapes.
SPtr<BehaveParams> BehaveParams::Create(const CZvString& path) {
  BehaveParams* params = new (std::nothrow) BehaveParams(path);
  if (!params) zvlang::OutOfMemoryError::ThrowInstance();
  SPtr<BehaveParams> result(params);
  result->Zero();
  result->Load();
  return result;
}

BehaveParams::BehaveParams(const CZvString& path) : mFileName(path) {}

BehaveParams::~BehaveParams() = default;

int BehaveParams::AddRef() const { return ++mRefCount; }

int BehaveParams::Release() const {
  const int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

void BehaveParams::Zero() {
  mCnu = 0;
  mCnr = 0;
  mLocalMs = 0;
  mGmtMs = 0;
  mServerMs = 0;
  mPrevCellTraffic.Zero();
  mLastZavoShutdownMs = 0;
  mLastLimitExceededMs = 0;
}

void BehaveParams::Load() {
  zvfile::FileMgrItf* manager = nullptr;
  SPtr<zvfile::ReadFileItf> file;
  try {
    manager = FileGlobals::GetFactory().CreateFileMgr();
    file = manager->AllocateReadFile();
    file->Open(mFileName);
    // The version read is kept even when it does not match.
    mFileVer = file->ReadInt32();
    if (mFileVer == mExpectedFileVer) {
      mCnu = file->ReadInt64();
      mCnr = file->ReadInt64();
      mLocalMs = file->ReadInt64();
      mGmtMs = file->ReadInt64();
      mServerMs = file->ReadInt64();
      mLastZavoShutdownMs = file->ReadInt64();
      mLastLimitExceededMs = file->ReadInt64();
      const int64_t rx = file->ReadInt64();
      const int64_t tx = file->ReadInt64();
      mPrevCellTraffic = Traffic(rx, tx);
    }
  } catch (const zvlang::Exception& e) {
    TraceError(u"Failed to load behave params: ", e);
    Zero();
  }
  CloseReadFile(file, manager);
}

// The fields are written in the order Load reads them, and any exception while writing gives
// E_SAVE_FAILED.
int32_t BehaveParams::Save() {
  zvfile::FileMgrItf* manager = nullptr;
  SPtr<zvfile::WriteFileItf> file;
  int32_t result = 0;
  try {
    manager = FileGlobals::GetFactory().CreateFileMgr();
    file = manager->AllocateWriteFile();
    file->Open(mFileName);
    file->WriteInt32(mExpectedFileVer);
    file->WriteInt64(mCnu);
    file->WriteInt64(mCnr);
    file->WriteInt64(mLocalMs);
    file->WriteInt64(mGmtMs);
    file->WriteInt64(mServerMs);
    file->WriteInt64(mLastZavoShutdownMs);
    file->WriteInt64(mLastLimitExceededMs);
    file->WriteInt64(mPrevCellTraffic.rx);
    file->WriteInt64(mPrevCellTraffic.tx);
  } catch (const zvlang::Exception& e) {
    TraceError(u"Failed to save behave params: ", e);
    result = E_SAVE_FAILED;
  }
  CloseWriteFile(file, manager);
  return result;
}

// The file is closed before the manager is released, and a failing Close is ignored. Both pointers
// are handed to ReleaseManager or reset, so the caller must not use them afterwards.
void BehaveParams::CloseReadFile(SPtr<zvfile::ReadFileItf>& file, zvfile::FileMgrItf*& manager) {
  if (!file.IsNull()) {
    try {
      file->Close();
    } catch (const zvio::IOException&) {
    }
    file = nullptr;
  }
  ReleaseManager(manager);
}

void BehaveParams::CloseWriteFile(SPtr<zvfile::WriteFileItf>& file,
                                  zvfile::FileMgrItf*& manager) {
  if (!file.IsNull()) {
    try {
      file->Close();
    } catch (const zvio::IOException&) {
    }
    file = nullptr;
  }
  ReleaseManager(manager);
}

// Each setter skips the write when the value is unchanged. Save's result is ignored, so the new
// value stays in memory even when the file write failed.
void BehaveParams::setCnu(int64_t cnu) {
  if (cnu == mCnu) return;
  mCnu = cnu;
  Save();
}

void BehaveParams::setCnr(int64_t cnr) {
  if (cnr == mCnr) return;
  mCnr = cnr;
  Save();
}

void BehaveParams::setLocalMs(int64_t ms) {
  if (ms == mLocalMs) return;
  mLocalMs = ms;
  Save();
}

void BehaveParams::setGmtMs(int64_t ms) {
  if (ms == mGmtMs) return;
  mGmtMs = ms;
  Save();
}

void BehaveParams::setServerMs(int64_t ms) {
  if (ms == mServerMs) return;
  mServerMs = ms;
  Save();
}

void BehaveParams::setPrevCellTraffic(const Traffic& traffic) {
  if (traffic.equals(mPrevCellTraffic)) return;
  mPrevCellTraffic.Copy(traffic);
  Save();
}

void BehaveParams::setLastZavoShutdownMs(int64_t ms) {
  if (ms == mLastZavoShutdownMs) return;
  mLastZavoShutdownMs = ms;
  Save();
}

void BehaveParams::setLastLimitExceededMs(int64_t ms) {
  if (ms == mLastLimitExceededMs) return;
  mLastLimitExceededMs = ms;
  Save();
}

// Goes through the setter, so an already-zero pair causes no write.
void BehaveParams::ZeroPrevCellTraffic() { setPrevCellTraffic(Traffic(0, 0)); }

// A zero pair causes no write; the sums wrap like Traffic's other arithmetic.
void BehaveParams::addToPrevCellTraffic(const Traffic& traffic) {
  if (traffic.IsZero()) return;
  mPrevCellTraffic.Add(traffic);
  Save();
}

// For example, a local time of 1000 and a GMT time of 400 give 600.
int64_t BehaveParams::LocalMinusGmt() const { return WrappingSub(mLocalMs, mGmtMs); }

int64_t BehaveParams::GmtMinusServer() const { return WrappingSub(mGmtMs, mServerMs); }

// Callers turn a local time into server time as local minus this value: with local 1000 and server
// 700 this is 300, so local 1300 maps to 1000.
int64_t BehaveParams::LocalMinusServer() const { return WrappingSub(mLocalMs, mServerMs); }

}  // namespace zvbehave
