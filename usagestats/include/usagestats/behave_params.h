// BehaveParams: the values the behaviour manager keeps across restarts (CNU, CNR, the clocks
// of the last synchronisation, cellular traffic not yet reported, the last shutdown and
// item-limit times), each change written to its file at once.
//
// The file (docs/file-formats.md), 76 bytes:
//   params := version:int32 cnu:int64 cnr:int64 localMs:int64 gmtMs:int64 serverMs:int64
//             lastShutdownMs:int64 lastLimitExceededMs:int64 prevCellRx:int64 prevCellTx:int64
#pragma once

#include <corekit/sptr.h>
#include <corekit/string.h>
#include <corekit/unknown.h>
#include <diskio/file_interfaces.h>
#include <usagestats/traffic.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave {

class USAGESTATS_EXPORT BehaveParams : public zvlang::ZvUnknownItf {
 public:
  // The file's version mark, 0x5A5A5A5A ("ZZZZ").
  static const int32_t mExpectedFileVer;
  // "SPtr<BehaveParams>", the module of its trace lines.
  static const zvlang::CZvString module;
  // Result of a failed save (traced, not returned to callers).
  static constexpr int32_t E_SAVE_FAILED = -1045;

  // Never null: a file that cannot be read leaves every value 0. Throws OutOfMemoryError.
  static SPtr<BehaveParams> Create(const zvlang::CZvString& path);

  int AddRef() const override;
  int Release() const override;
  virtual ~BehaveParams();

  int64_t getCnu() const { return mCnu; }
  int64_t getCnr() const { return mCnr; }
  int64_t getLocalMs() const { return mLocalMs; }
  int64_t getGmtMs() const { return mGmtMs; }
  // 0 while the server clock was never synchronised.
  int64_t getServerMs() const { return mServerMs; }
  const Traffic& getPrevCellTraffic() const { return mPrevCellTraffic; }
  int64_t getLastZavoShutdownMs() const { return mLastZavoShutdownMs; }
  int64_t getLastLimitExceededMs() const { return mLastLimitExceededMs; }

  // Each stores the value and saves the file, only when the value changes.
  void setCnu(int64_t cnu);
  void setCnr(int64_t cnr);
  void setLocalMs(int64_t ms);
  void setGmtMs(int64_t ms);
  void setServerMs(int64_t ms);
  void setPrevCellTraffic(const Traffic& traffic);
  void setLastZavoShutdownMs(int64_t ms);
  void setLastLimitExceededMs(int64_t ms);
  void ZeroPrevCellTraffic();
  // Adds traffic (wrapping) and saves; nothing for zero traffic.
  void addToPrevCellTraffic(const Traffic& traffic);

  // Differences of the stored clocks, wrapping as two's complement.
  int64_t LocalMinusGmt() const;
  int64_t GmtMinusServer() const;
  int64_t LocalMinusServer() const;

 private:
  explicit BehaveParams(const zvlang::CZvString& path);

  void Zero();
  void Load();
  int32_t Save();
  void CloseReadFile(SPtr<zvfile::ReadFileItf>& file, zvfile::FileMgrItf*& manager);
  void CloseWriteFile(SPtr<zvfile::WriteFileItf>& file, zvfile::FileMgrItf*& manager);

  mutable int32_t mRefCount = 0;
  zvlang::CZvString mFileName;
  int64_t mCnu = 0;
  int64_t mCnr = 0;
  int64_t mLocalMs = 0;
  int64_t mGmtMs = 0;
  int64_t mServerMs = 0;
  Traffic mPrevCellTraffic;
  int64_t mLastZavoShutdownMs = 0;
  int64_t mLastLimitExceededMs = 0;
  int64_t mFileVer = 0;
};

}  // namespace zvbehave
