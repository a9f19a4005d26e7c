/*
 * Builds the one bridge of the process and keeps every engine call from throwing. The constructor
 * creates the logger, file and thread factories, installing each into its registry as soon as it
 * exists, and then the statistics manager. The engine calls pass through Forward, which holds
 * mManagerGuard shared while it calls the manager. Terminate takes the guard exclusively to delete
 * the manager. The destructor first terminates, then takes the factories out of their registries,
 * and only then deletes them.
 */
#include <corekit/throwable.h>
#include <diskio/file_globals.h>
#include <hostbridge/cross_platform.h>
#include <hostbridge/statistics_manager.h>
#include <hostbridge/zavo_file_factory.h>
#include <hostbridge/zavo_logger.h>
#include <hostbridge/zavo_threads.h>
#include <tasking/threads_globals.h>
#include <tracelog/log.h>

#include <mutex>
#include <new>

#include "trace.h"

namespace {

// Every trace from this file is an error line with an empty format; site tells the catching places
// apart.
void Trace(int32_t site, int32_t message) {
  hostbridge_internal::TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitCrossPlatform, site,
                                 LTDL_ERROR, message, u"");
}

// Turns a failed nothrow allocation into OutOfMemoryError, so the constructor's single catch
// handles it like any other failure.
template <class T>
T* NewOrThrow() {
  T* object = new (std::nothrow) T;
  if (!object) zvlang::OutOfMemoryError::ThrowInstance();
  return object;
}

}  // namespace

CCrossPlatform& CCrossPlatform::GetInstance() {
  // Function-local static: built once on the first call, even when several threads race to it, and
  // destroyed at process exit.
  static CCrossPlatform instance;
  return instance;
}

CCrossPlatform::~CCrossPlatform() {
  try {
    // The manager uses the factories' files and locks, so it goes first.
    Terminate();
    // Out of the registries before they are deleted: nothing may reach a deleted factory.
    if (mLoggerFactory) zvlogger::Log::Release(*mLoggerFactory);
    zvfile::FileGlobals::SetFactory(nullptr);
    zvthrd::ThreadsGlobals::SetFactory(nullptr);
    delete mLoggerFactory;
    delete mFileFactory;
    delete mThreadFactory;
    // With mLoggerFactory null, a later EnableLog or DisableLog traces instead of reaching a
    // deleted factory.
    mLoggerFactory = nullptr;
    mFileFactory = nullptr;
    mThreadFactory = nullptr;
  } catch (...) {
    Trace(1, 1208);
  }
}

void CCrossPlatform::Terminate() {
  try {
    std::unique_lock<std::shared_mutex> guard(mManagerGuard);
    // A second Terminate returns here, and nothing resets mTerminated, so the manager is never
    // rebuilt.
    if (mTerminated) return;
    mTerminated = true;
    // The member is cleared under the exclusive guard, so a Forward that was waiting for the guard
    // finds null and calls nothing.
    CStatisticsManager* manager = mStatisticsManager;
    mStatisticsManager = nullptr;
    delete manager;
  } catch (...) {
    Trace(2, 1209);
  }
}

CCrossPlatform::CCrossPlatform()
    : mFileFactory(nullptr),
      mLoggerFactory(nullptr),
      mThreadFactory(nullptr),
      mStatisticsManager(nullptr),
      mTerminated(false) {
  try {
    // The logger comes first so that later failures can be traced. If a later step throws, for
    // example the file factory's allocation, the logger stays installed, the file and thread
    // factories stay null, and no manager is built.
    mLoggerFactory = NewOrThrow<CZavoLoggerFactory>();
    zvlogger::Log::SetLogger(mLoggerFactory);
    mFileFactory = NewOrThrow<CZavoFileFactory>();
    zvfile::FileGlobals::SetFactory(mFileFactory);
    mThreadFactory = NewOrThrow<CZavoThreadFactory>();
    zvthrd::ThreadsGlobals::SetFactory(mThreadFactory);
    // A failed allocation leaves the manager null: every event then does nothing and
    // GetStatisticsReport gives false.
    mStatisticsManager = new (std::nothrow) CStatisticsManager;
  } catch (...) {
    Trace(3, 1210);  // what was built so far stays
  }
}

void CCrossPlatform::EnableLog() {
  try {
    // Null only when the constructor failed before the logger factory existed, or after
    // destruction.
    if (!mLoggerFactory) return Trace(4, 1211);
    mLoggerFactory->EnableLog();
  } catch (...) {
    Trace(5, 1212);
  }
}

void CCrossPlatform::DisableLog() {
  try {
    if (!mLoggerFactory) return Trace(6, 1213);
    mLoggerFactory->DisableLog();
  } catch (...) {
    Trace(7, 1214);
  }
}

// The statistics manager catches what its steps throw; this is the last net, so that nothing
// the engine calls ever throws.
template <class Call>
void CCrossPlatform::Forward(const char16_t* operation, Call call) {
  try {
    // The shared lock lets forwarded calls run together while Terminate waits for all of them to
    // leave.
    std::shared_lock<std::shared_mutex> guard(mManagerGuard);
    // The manager is null after Terminate or a failed construction, and the call is then skipped
    // silently.
    if (mStatisticsManager) call(*mStatisticsManager);
  } catch (...) {
    // The operation's name goes into the trace so the failing entry point can be told apart.
    hostbridge_internal::TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitCrossPlatform, 8,
                                   LTDL_ERROR, 1377, u"%s|", operation);
  }
}

void CCrossPlatform::WiFiEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx,
                               bool modeFlag, bool connected, SAPInfo* ap) {
  Forward(u"WiFiEvent", [&](CStatisticsManager& m) {
    m.WiFiEvent(wifiRx, wifiTx, cellRx, cellTx, modeFlag, connected, ap);
  });
}

void CCrossPlatform::InternetEvent(int64_t wifiRx, int64_t wifiTx, SAPInfo* ap) {
  Forward(u"InternetEvent", [&](CStatisticsManager& m) { m.InternetEvent(wifiRx, wifiTx, ap); });
}

void CCrossPlatform::DisconnectEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx,
                                     SAPInfo* ap, bool shutdown) {
  Forward(u"DisconnectEvent", [&](CStatisticsManager& m) {
    m.DisconnectEvent(wifiRx, wifiTx, cellRx, cellTx, ap, shutdown);
  });
}

void CCrossPlatform::SyncTime(int64_t serverMs) {
  Forward(u"SyncTime", [&](CStatisticsManager& m) { m.SyncTime(serverMs); });
}

void CCrossPlatform::CnrChange(int64_t cnr) {
  Forward(u"CnrChange", [&](CStatisticsManager& m) { m.CnrChange(cnr); });
}

void CCrossPlatform::CnuChange(int64_t cnu) {
  Forward(u"CnuChange", [&](CStatisticsManager& m) { m.CnuChange(cnu); });
}

void CCrossPlatform::ConnectedDevices(int count) {
  Forward(u"ConnectedDevices", [&](CStatisticsManager& m) { m.ConnectedDevices(count); });
}

void CCrossPlatform::ConnectedDeviceFilter(const CMacAddr& mac) {
  Forward(u"ConnectedDeviceFilter", [&](CStatisticsManager& m) { m.ConnectedDeviceFilter(mac); });
}

void CCrossPlatform::Bandwidth(int bytesPerSecond) {
  Forward(u"Bandwidth", [&](CStatisticsManager& m) { m.Bandwidth(bytesPerSecond); });
}

void CCrossPlatform::BehaviorReportDone(bool success) {
  Forward(u"BehaviorReportDone", [&](CStatisticsManager& m) { m.BehaviorReportDone(success); });
}

void CCrossPlatform::PremiumLoginFailure(int64_t cnr, const CZavoString& spotId, int reason) {
  Forward(u"PremiumLoginFailure",
          [&](CStatisticsManager& m) { m.PremiumLoginFailure(cnr, spotId, reason); });
}

void CCrossPlatform::PremiumLoginSuccess(int64_t cnr, const CZavoString& spotId) {
  Forward(u"PremiumLoginSuccess",
          [&](CStatisticsManager& m) { m.PremiumLoginSuccess(cnr, spotId); });
}

bool CCrossPlatform::GetStatisticsReport(zavo::cl::ReqBehavior& report) {
  // Stays false when there is no manager or when Forward caught an exception.
  bool filled = false;
  Forward(u"GetStatisticsReport",
          [&](CStatisticsManager& m) { filled = m.GetStatisticsReport(report); });
  return filled;
}
