// RecursiveThreads: a Tasking thread factory whose locks are recursive mutexes, installed for
// its lifetime.
#pragma once

#include <tasking/threads_globals.h>

namespace usagestats_testing {

class RecursiveThreads final : public zvthrd::ThreadsFactoryItf {
 public:
  RecursiveThreads();
  ~RecursiveThreads() override;
  SPtr<zvthrd::CriticalItf> CreateCritical() override;
};

}  // namespace usagestats_testing
