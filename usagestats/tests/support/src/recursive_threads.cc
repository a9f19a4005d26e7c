/*
 * Supplies the thread layer's critical sections for tests. The constructor installs the object as
 * the global factory and the destructor removes it. Each critical section wraps a recursive mutex,
 * so a thread that already holds it can lock it again. A reference count deletes each section when
 * its last reference is released.
 */
#include <usagestats_testing/recursive_threads.h>

#include <atomic>
#include <mutex>

namespace usagestats_testing {
namespace {

class RecursiveCritical final : public zvthrd::CriticalItf {
 public:
  int AddRef() const override { return ++mRefCount; }
  // The count lives in a mutable atomic, which lets these const methods change it from any thread.
  // The object deletes itself when the count reaches zero.
  int Release() const override {
    const int count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }
  void Lock() override { mMutex.lock(); }
  void Unlock() override { mMutex.unlock(); }

 private:
  // AutoLocker takes a reference on every thread that locks.
  mutable std::atomic<int> mRefCount{0};
  // Being recursive, the mutex is freed only after as many Unlock calls as Lock calls on the
  // owning thread.
  std::recursive_mutex mMutex;
};

}  // namespace

RecursiveThreads::RecursiveThreads() { zvthrd::ThreadsGlobals::SetFactory(this); }

RecursiveThreads::~RecursiveThreads() { zvthrd::ThreadsGlobals::SetFactory(nullptr); }

SPtr<zvthrd::CriticalItf> RecursiveThreads::CreateCritical() {
  return SPtr<zvthrd::CriticalItf>(new RecursiveCritical());
}

}  // namespace usagestats_testing
