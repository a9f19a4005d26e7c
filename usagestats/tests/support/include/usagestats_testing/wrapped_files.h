// Pieces the test file services share: counted file objects, allocation that fails as the real
// services do (OutOfMemoryError), and a file manager of the test's own around another factory's.
#pragma once

#include <corekit/throwable.h>
#include <diskio/file_interfaces.h>

#include <atomic>
#include <new>
#include <utility>

namespace usagestats_testing {

// A file object counted like the services' own; deleted with its last reference.
template <class Itf>
class Counted : public Itf {
 public:
  int AddRef() const override { return ++mRefCount; }
  int Release() const override {
    const int count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }

 private:
  mutable std::atomic<int> mRefCount{0};
};

template <class T, class... Args>
T* NewOrThrow(Args&&... args) {
  T* object = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!object) zvlang::OutOfMemoryError::ThrowInstance();
  return object;
}

// Mgr(owner, innerManager) wraps a manager of inner; Mgr::Inner() gives it back.
template <class Mgr, class Owner>
zvfile::FileMgrItf* CreateWrappedFileMgr(Owner& owner, zvfile::FileFactoryItf& inner) {
  zvfile::FileMgrItf* innerManager = inner.CreateFileMgr();
  Mgr* manager = new (std::nothrow) Mgr(owner, innerManager);
  if (!manager) {
    inner.ReleaseFileMgr(innerManager);
    zvlang::OutOfMemoryError::ThrowInstance();
  }
  return manager;
}

template <class Mgr>
void ReleaseWrappedFileMgr(zvfile::FileFactoryItf& inner, zvfile::FileMgrItf*& manager) {
  if (manager == nullptr) return;
  auto* ours = static_cast<Mgr*>(manager);
  inner.ReleaseFileMgr(ours->Inner());
  delete ours;
  manager = nullptr;
}

}  // namespace usagestats_testing
