// CZavoThreadFactory and CZavoCritical: Tasking's locks, each over one recursive OsLayer lock.
#pragma once

#include <hostbridge/hostbridge_export.h>
#include <tasking/threads_globals.h>

#include <cstdint>

class ILock;

// Trace unit 408.
class HOSTBRIDGE_EXPORT CZavoThreadFactory : public zvthrd::ThreadsFactoryItf {
 public:
  CZavoThreadFactory();
  // A new lock holding one reference; a plain zvlang::Throwable when memory runs out.
  SPtr<zvthrd::CriticalItf> CreateCritical() override;
  ~CZavoThreadFactory() override;
};

// Trace unit 399. Recursive: the thread that holds it may lock it again. Without a platform
// lock (the platform gave none) Lock and Unlock only write an error trace and never block.
class HOSTBRIDGE_EXPORT CZavoCritical : public zvthrd::CriticalItf {
 public:
  CZavoCritical();
  int AddRef() const override;
  int Release() const override;
  void Lock() override;
  void Unlock() override;
  ~CZavoCritical() override;

 private:
  mutable int32_t mRefCount;
  ILock* mLock;  // may be null
};
