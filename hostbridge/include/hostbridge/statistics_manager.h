// CStatisticsManager: turns the engine's calls into notifications for the behaviour manager,
// one lock around every delivery. CCrossPlatform owns the one instance of the process.
//
// Every operation traces its entry (unit 407) and catches what it calls: nothing is thrown.
// Events other than WiFiEvent are dropped, with a warning, until the first WiFiEvent has
// started the statistics.
#pragma once

#include <corekit/sptr.h>
#include <hostbridge/hostbridge_export.h>
#include <oslayer/zavo_string.h>
#include <usagestats/behavior_mgr.h>

#include <atomic>
#include <cstdint>

class CMacAddr;
class ILock;
class SAPInfo;

class HOSTBRIDGE_EXPORT CStatisticsManager {
 public:
  // The lock file held in the install folder while a statistics manager of this process uses
  // the store there: a second process gets no behaviour manager.
  static constexpr const char16_t* LOCK_FILE_NAME = u"behave.lock";

  // Builds the behaviour manager over the install folder, when no other process holds it, and
  // applies the machine property PROP_MAX_RECORDS as its item limit. The logger and thread
  // factories must be installed first.
  CStatisticsManager();
  // Uses manager (may be null) instead of building one; the item limit is applied to it all
  // the same. No lock file is taken.
  explicit CStatisticsManager(const SPtr<zvbehave::BehaviorMgrItf>& manager);
  virtual ~CStatisticsManager();

  CStatisticsManager(const CStatisticsManager&) = delete;
  CStatisticsManager& operator=(const CStatisticsManager&) = delete;

  // Association, with the counters of the moment; ap is the access point or null. modeFlag
  // true is connection mode 0, false mode 1. The first call starts the statistics.
  void WiFiEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx, bool modeFlag,
                 bool connected, SAPInfo* ap);
  // Internet reachable; the first call of a connection sends its connecting result.
  void InternetEvent(int64_t wifiRx, int64_t wifiTx, SAPInfo* ap);
  // End of a connection, or of the client when shutdown is true.
  void DisconnectEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx, SAPInfo* ap,
                       bool shutdown);
  void SyncTime(int64_t serverMs);
  void CnrChange(int64_t cnr);
  void CnuChange(int64_t cnu);
  void ConnectedDevices(int count);
  // Sends the address's last byte.
  void ConnectedDeviceFilter(const CMacAddr& mac);
  void Bandwidth(int bytesPerSecond);
  void BehaviorReportDone(bool success);
  void PremiumLoginFailure(int64_t cnr, const CZavoString& spotId, int reason);
  void PremiumLoginSuccess(int64_t cnr, const CZavoString& spotId);
  // True when report was filled with the stored items.
  bool GetStatisticsReport(zavo::cl::ReqBehavior& report);

 private:
  void Start(bool build, const SPtr<zvbehave::BehaviorMgrItf>& given);
  bool TakeInstallFolder();
  bool IsLanOrAdHoc(const SAPInfo* ap) const;

  void StartStep(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx, bool modeFlag,
                 bool connected, SAPInfo* ap);
  void ShutdownStep();
  void StartsConnectingStep(bool modeFlag);
  void ApStartStep(int64_t wifiRx, int64_t wifiTx, SAPInfo* ap);
  void ConnectingResultStep(SAPInfo* ap);
  void WiFiTrafficStep(int64_t rx, int64_t tx);
  void CellTrafficStep(int64_t rx, int64_t tx);
  void NetworkDisconnectedStep();
  void VersionUpdateStep(int64_t version);
  void AbortStep();

  ILock* mLock;
  SPtr<zvbehave::BehaviorMgrItf> mBehaviorMgr;
  // Written only under mLock; atomic because the single-notification operations read
  // mStarted without it.
  std::atomic<bool> mStarted;
  std::atomic<bool> mInternetSeen;
  std::atomic<bool> mModeChangePending;
  std::atomic<int32_t> mLastMode;
  int mLockFile;  // descriptor holding the install folder's lock file; -1 when none
};
