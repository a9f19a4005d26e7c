#include <usagestats/behave_params.h>

#include <corekit/throwable.h>

#include <new>

namespace zvbehave {

const int32_t BehaveParams::mExpectedFileVer = 0x5A5A5A5A;
const zvlang::CZvString BehaveParams::module(u"SPtr<BehaveParams>");

// Not yet written: values live in memory only.
SPtr<BehaveParams> BehaveParams::Create(const zvlang::CZvString& path) {
  BehaveParams* params = new (std::nothrow) BehaveParams(path);
  if (!params) zvlang::OutOfMemoryError::ThrowInstance();
  return SPtr<BehaveParams>(params);
}
BehaveParams::BehaveParams(const zvlang::CZvString& path) : mFileName(path) {}
BehaveParams::~BehaveParams() = default;
int BehaveParams::AddRef() const { return ++mRefCount; }
int BehaveParams::Release() const {
  const int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}
void BehaveParams::setCnu(int64_t v) { mCnu = v; }
void BehaveParams::setCnr(int64_t v) { mCnr = v; }
void BehaveParams::setLocalMs(int64_t v) { mLocalMs = v; }
void BehaveParams::setGmtMs(int64_t v) { mGmtMs = v; }
void BehaveParams::setServerMs(int64_t v) { mServerMs = v; }
void BehaveParams::setPrevCellTraffic(const Traffic& t) { mPrevCellTraffic = t; }
void BehaveParams::setLastZavoShutdownMs(int64_t v) { mLastZavoShutdownMs = v; }
void BehaveParams::setLastLimitExceededMs(int64_t v) { mLastLimitExceededMs = v; }
void BehaveParams::ZeroPrevCellTraffic() { mPrevCellTraffic.Zero(); }
void BehaveParams::addToPrevCellTraffic(const Traffic& t) { mPrevCellTraffic.Add(t); }
int64_t BehaveParams::LocalMinusGmt() const { return mLocalMs - mGmtMs; }
int64_t BehaveParams::GmtMinusServer() const { return mGmtMs - mServerMs; }
int64_t BehaveParams::LocalMinusServer() const { return mLocalMs - mServerMs; }

}  // namespace zvbehave
