// CCrossPlatform: the connection engine's door into the usage statistics, one per process.
//
//   CCrossPlatform& bridge = CCrossPlatform::GetInstance();   // installs the services
//   bridge.WiFiEvent(rx, tx, cellRx, cellTx, true, true, &ap);
//   zavo::cl::ReqBehavior report;
//   if (bridge.GetStatisticsReport(report)) { /* send it, then: */ bridge.BehaviorReportDone(ok); }
//
// The first GetInstance installs the logger, file and thread factories into TraceLog, DiskIo
// and Tasking, in that order, and then builds the statistics manager. No operation throws:
// every failure is a trace line. Any thread may call any operation.
#pragma once

#include <hostbridge/hostbridge_export.h>
#include <oslayer/zavo_string.h>

#include <cstdint>
#include <shared_mutex>

class CMacAddr;
class CStatisticsManager;
class CZavoFileFactory;
class CZavoLoggerFactory;
class CZavoThreadFactory;
class SAPInfo;
namespace zavo::cl {
class ReqBehavior;
}

class HOSTBRIDGE_EXPORT CCrossPlatform {
 public:
  // Built on the first call, destroyed when the process ends.
  static CCrossPlatform& GetInstance();

  // The event operations and GetStatisticsReport go to the statistics manager; after
  // Terminate (or when it could not be built) they do nothing and the report is false.
  void WiFiEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx, bool modeFlag,
                 bool connected, SAPInfo* ap);
  void InternetEvent(int64_t wifiRx, int64_t wifiTx, SAPInfo* ap);
  void DisconnectEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx, SAPInfo* ap,
                       bool shutdown);
  void SyncTime(int64_t serverMs);
  void CnrChange(int64_t cnr);
  void CnuChange(int64_t cnu);
  void ConnectedDevices(int count);
  void ConnectedDeviceFilter(const CMacAddr& mac);
  void Bandwidth(int bytesPerSecond);
  void BehaviorReportDone(bool success);
  void PremiumLoginFailure(int64_t cnr, const CZavoString& spotId, int reason);
  void PremiumLoginSuccess(int64_t cnr, const CZavoString& spotId);
  bool GetStatisticsReport(zavo::cl::ReqBehavior& report);

  // The statistics library's trace lines on (errors and information) and off.
  void EnableLog();
  void DisableLog();

  // Releases the behaviour manager and its files for good; later calls change nothing.
  void Terminate();

 private:
  CCrossPlatform();
  ~CCrossPlatform();
  CCrossPlatform(const CCrossPlatform&);
  CCrossPlatform& operator=(const CCrossPlatform&);

  template <class Call>
  void Forward(const char16_t* operation, Call call);

  CZavoFileFactory* mFileFactory;
  CZavoLoggerFactory* mLoggerFactory;
  CZavoThreadFactory* mThreadFactory;
  CStatisticsManager* mStatisticsManager;
  bool mTerminated;
  // Shared by the forwarded calls, exclusive for Terminate: the manager is never deleted
  // under a call that uses it.
  std::shared_mutex mManagerGuard;
};
