// The host bridge's three services installed into TraceLog, DiskIo and Tasking for the
// lifetime of the object, as the facade installs them, for tests that build a statistics
// manager (and so a real behaviour manager) in their own process.
#pragma once

#include <diskio/file_globals.h>
#include <hostbridge/zavo_file_factory.h>
#include <hostbridge/zavo_logger.h>
#include <hostbridge/zavo_threads.h>
#include <tasking/threads_globals.h>
#include <tracelog/log.h>

namespace hostbridge_testing {

class InstalledServices {
 public:
  InstalledServices() {
    zvlogger::Log::SetLogger(&mLogger);
    zvfile::FileGlobals::SetFactory(&mFiles);
    zvthrd::ThreadsGlobals::SetFactory(&mThreads);
  }
  ~InstalledServices() {
    zvlogger::Log::Release(mLogger);
    zvfile::FileGlobals::SetFactory(nullptr);
    zvthrd::ThreadsGlobals::SetFactory(nullptr);
  }
  InstalledServices(const InstalledServices&) = delete;
  InstalledServices& operator=(const InstalledServices&) = delete;

 private:
  CZavoLoggerFactory mLogger;
  CZavoFileFactory mFiles;
  CZavoThreadFactory mThreads;
};

}  // namespace hostbridge_testing
