/*
 * Wraps a platform lock obtained from the class factory in a reference-counted object whose Lock
 * and Unlock forward to that lock. AddRef and Release change the count with interlocked
 * operations; the Release that brings it to zero deletes the object, and the destructor deletes
 * the lock. When the factory gave no lock, Lock and Unlock only write an error trace.
 */
#include <hostbridge/zavo_threads.h>
#include <oslayer/class_factory.h>
#include <oslayer/system_func.h>

#include "trace.h"

namespace {

void Trace(int32_t site, int32_t message) {
  hostbridge_internal::TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitCritical, site,
                                 LTDL_ERROR, message, u"");
}

}  // namespace

// The platform lock is recursive: the behaviour manager re-enters its lock on one thread.
CZavoCritical::CZavoCritical()
    : mRefCount(0), mLock(static_cast<ILock*>(CClassFactory::GetInterface(IT_LOCK))) {}

CZavoCritical::~CZavoCritical() { delete mLock; }

int CZavoCritical::AddRef() const { return NSystemFunc::InterLockedIncrement(&mRefCount); }

int CZavoCritical::Release() const {
  const int count = NSystemFunc::InterLockedDecrement(&mRefCount);
  // The count starts at zero, so the holder must AddRef before its first Release for this delete
  // to run.
  if (count == 0) delete this;
  return count;
}

void CZavoCritical::Lock() {
  if (!mLock) {
    Trace(1, 1206);
    return;
  }
  mLock->Lock();
}

void CZavoCritical::Unlock() {
  if (!mLock) {
    Trace(2, 1207);
    return;
  }
  mLock->Unlock();
}
