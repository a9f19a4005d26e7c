/*
 * Turns the engine's connection calls into notifications for the behaviour manager. The
 * constructor locks the install folder against other processes, builds the manager there, and
 * applies the record limit. WiFiEvent, InternetEvent and DisconnectEvent each hold mLock across
 * all of their steps, and they keep the flags that sequence a connection: whether the statistics
 * have started, whether the internet was seen, and whether a mode change is pending. Each step and
 * each single-notification operation builds its notification through Deliver, which takes mLock
 * again and traces every failure. Nothing is sent, except by WiFiEvent, until the first WiFiEvent
 * has set mStarted.
 */
#include <errno.h>
#include <fcntl.h>
#include <hostbridge/statistics_manager.h>
#include <netkinds/bssid.h>
#include <oslayer/class_factory.h>
#include <oslayer/file_opers.h>
#include <oslayer/time_man.h>
#include <sharedbase/mac_addr.h>
#include <statestore/client_prefs.h>
#include <statestore/runtime_database.h>
#include <statestore/topology.h>
#include <string.h>
#include <sys/file.h>
#include <toolbox/auto_lock.h>
#include <toolbox/global_toolbox.h>
#include <toolbox/property.h>
#include <toolbox/reg_entries.h>
#include <unistd.h>
#include <usagestats/notifications.h>

#include "trace.h"

namespace {

using hostbridge_internal::ToZv;
using namespace zvbehave::notif;

// SiteOf maps this message to site 1 and every other message m to m - 1258. For example, 1260 is
// site 2 and 1262, the WiFiEvent entry trace, is site 4.
constexpr int32_t kFolderInUse = 1374;

// Call sites follow the message numbers, which follow the code; the folder lock's own trace
// comes first.
int32_t SiteOf(int32_t message) { return message == kFolderInUse ? 1 : message - 1258; }

// The level is passed through unchanged; only the site is derived from the message number.
template <class... Args>
void Trace(int32_t message, int32_t level, const char16_t* format, const Args&... args) {
  hostbridge_internal::TraceLine(LTM_CLIENT, hostbridge_internal::kUnitStatisticsManager,
                                 SiteOf(message), level, message, format, args...);
}

void Trace(int32_t message, int32_t level) { Trace(message, level, u""); }

// Delivers the notification that build(time) makes, under the manager's lock. Whatever goes
// wrong is traced, never thrown. The notification is made and destroyed under the lock: the
// behaviour manager keeps shares of its strings, whose counts are plain integers.
template <class Build>
void Deliver(ILock* lock, const SPtr<zvbehave::BehaviorMgrItf>& manager, int32_t noManager,
             int32_t failed, Build build) {
  try {
    // The time is read before the lock is taken, so a call that waits for the lock keeps the
    // moment it was made.
    const int64_t time = NTimeMan::GetMilliSecSince1970();
    CAutoLock guard(lock);
    const auto notification = build(time);
    // The manager is null when the folder lock or the factory failed, or when a null manager was
    // given; the noManager message is traced instead.
    if (manager) {
      manager->Notify(notification);
    } else {
      Trace(noManager, LTDL_ERROR);
    }
  } catch (...) {
    Trace(failed, LTDL_ERROR);
  }
}

// The access point's address as a notification's bssid; null (a zeroed bssid) without one.
SPtr<zvtypes::Bssid> BssidOf(const SAPInfo* ap) {
  // Stays null without an access point.
  SPtr<zvtypes::Bssid> bssid;
  if (ap) {
    bssid = zvtypes::Bssid::Create();
    // Copies CMacAddr::LENGTH bytes of the access point's address into the bssid.
    bssid->Set(reinterpret_cast<const char*>(ap->GetMacAddress().GetBytes()), CMacAddr::LENGTH);
  }
  return bssid;
}

// The engine's counters wrap like its own: the sum is taken modulo 2^64.
int64_t WrappingSum(int64_t a, int64_t b) {
  // The addition is done in unsigned arithmetic, where wrapping is defined. For example, cellRx =
  // INT64_MAX and cellTx = 1 gives INT64_MIN, which StartStep does not count as > 0.
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

TZavoConnMode::T ModeOf(bool modeFlag) {
  // Matches WiFiEvent's mode numbers: a true flag is mode 0 there as well.
  return modeFlag ? TZavoConnMode::CONN_MODE_0 : TZavoConnMode::CONN_MODE_1;
}

// Equals neither mode 0 nor mode 1, so the next WiFiEvent always counts as a mode change.
constexpr int32_t kNoMode = 2;

}  // namespace

// Takes the install folder for this process: an exclusive advisory lock on its lock file,
// held until the manager goes. Two processes must never run transactions on one store.
bool CStatisticsManager::TakeInstallFolder() {
  // The lock file's path is the install folder plus behave.lock.
  const CZavoString path =
      NFileOpers::CombinePath(NFileOpers::GetInstallPath(), CZavoString(LOCK_FILE_NAME));
  // O_CREAT lets the first run create the file. O_CLOEXEC keeps child processes from inheriting
  // the descriptor, and with it the lock.
  const int fd = ::open(NFileOpers::NativePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  int error = fd < 0 ? errno : 0;
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of blocking the constructor.
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    ::close(fd);
  } else if (fd >= 0) {
    // The descriptor stays open, and the lock held, until the destructor closes it.
    mLockFile = fd;
    return true;
  }
  // EWOULDBLOCK means the open succeeded but another process holds the lock; any other error is
  // traced with its system text.
  const CZavoString why = error == EWOULDBLOCK ? CZavoString(u"in use by another process")
                                               : CZavoString(::strerror(error));
  Trace(kFolderInUse, LTDL_ERROR, u"%s|%s|", path, why);
  return false;
}

void CStatisticsManager::Start(bool build, const SPtr<zvbehave::BehaviorMgrItf>& given) {
  try {
    if (build) {
      // The factory appends the file names to the folder as they are.
      const CZavoString dir = NFileOpers::GetInstallPath() + u"\\";
      // Without the folder no manager is built: every later delivery traces its noManager message
      // and every report is false.
      if (TakeInstallFolder()) mBehaviorMgr = zvbehave::BehaveFactory::Create(ToZv(dir));
    } else {
      // The given manager may be null; the limit check below then skips it.
      mBehaviorMgr = given;
    }
    const uint32_t limit =
        CMachineProperty(NRegEntries::PROP_MAX_RECORDS, NRegEntries::APP_PROP_PATH);
    // A limit of 0 keeps the manager's default.
    if (limit != 0 && mBehaviorMgr) {
      Trace(1260, LTDL_INFO, u"%d|", limit);
      mBehaviorMgr->SetMaxItems(static_cast<int32_t>(limit));
    }
  } catch (...) {
    // Refused or failed: the manager keeps its default limit.
    Trace(1261, LTDL_ERROR);
  }
}

// mModeChangePending starts true and mLastMode starts at kNoMode, so the first WiFiEvent sends
// StartsConnecting.
CStatisticsManager::CStatisticsManager()
    : mLock(static_cast<ILock*>(CClassFactory::GetInterface(IT_LOCK))),
      mStarted(false),
      mInternetSeen(false),
      mModeChangePending(true),
      mLastMode(kNoMode),
      mLockFile(-1) {
  // No lock file is taken on this path only when build is false.
  Start(true, SPtr<zvbehave::BehaviorMgrItf>());
}

CStatisticsManager::CStatisticsManager(const SPtr<zvbehave::BehaviorMgrItf>& manager)
    : mLock(static_cast<ILock*>(CClassFactory::GetInterface(IT_LOCK))),
      mStarted(false),
      mInternetSeen(false),
      mModeChangePending(true),
      mLastMode(kNoMode),
      mLockFile(-1) {
  Start(false, manager);
}

CStatisticsManager::~CStatisticsManager() {
  mBehaviorMgr = nullptr;  // its files are closed before the folder is given up
  // Closing the descriptor releases the lock, so another process may take the folder.
  if (mLockFile >= 0) ::close(mLockFile);
  delete mLock;
}

bool CStatisticsManager::IsLanOrAdHoc(const SAPInfo* ap) const {
  // A null access point counts only through the LAN check.
  return CRuntimeDatabase::GetInstance().IsLanConnected() || (ap && ap->IsAdHoc());
}

void CStatisticsManager::WiFiEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx,
                                   bool modeFlag, bool connected, SAPInfo* ap) {
  Trace(1262, LTDL_INFO, u"%I64d|%I64d|%I64d|%I64d|%d|%d|", wifiRx, wifiTx, cellRx, cellTx,
        modeFlag, connected);
  // One engine call's notifications reach the behaviour manager together, and the flags
  // change with them: two threads never both start the statistics.
  CAutoLock sequence(mLock);
  // mStarted is set only after StartStep, because StartStep returns early once started; every
  // later step needs it true.
  if (!mStarted) {
    Trace(1263, LTDL_INFO);
    StartStep(wifiRx, wifiTx, cellRx, cellTx, modeFlag, connected, ap);
    mStarted = true;
    // The version update is sent after mStarted is set, so it passes VersionUpdateStep's check.
    if (CClientPrefs::GetInstance().AfterUpdate()) {
      VersionUpdateStep(NGlobalToolbox::converVersionTo64bit());
    }
  }
  const int32_t mode = modeFlag ? 0 : 1;
  const int32_t lastMode = mLastMode;
  // On the first call, lastMode 2 differs from mode 0 or 1, so the change is traced and marked
  // pending.
  if (mode != lastMode) {
    Trace(1264, LTDL_INFO, u"%d|%d|", lastMode, mode);
    mModeChangePending = true;
    mLastMode = mode;
  }
  // Pending after a mode change, on the first call, and after each DisconnectEvent.
  if (mModeChangePending) {
    Trace(1265, LTDL_INFO);
    StartsConnectingStep(modeFlag);
    mModeChangePending = false;
  }
  // An access-point start is sent on every WiFiEvent, after any StartsConnecting.
  ApStartStep(wifiRx, wifiTx, ap);
  if (IsLanOrAdHoc(ap)) {
    Trace(1266, LTDL_INFO);
    AbortStep();
  }
}

void CStatisticsManager::DisconnectEvent(int64_t wifiRx, int64_t wifiTx, int64_t cellRx,
                                         int64_t cellTx, SAPInfo* ap, bool shutdown) {
  Trace(1267, LTDL_INFO, u"%I64d|%I64d|%I64d|%I64d|%d|", wifiRx, wifiTx, cellRx, cellTx, shutdown);
  CAutoLock sequence(mLock);
  // Before the first WiFiEvent the whole disconnection, including its flag reset, is dropped.
  if (!mStarted) {
    Trace(1268, LTDL_WARNING);
    return;
  }
  // Cell traffic is sent before Wi-Fi traffic, and both come before any abort and the ending
  // notification.
  CellTrafficStep(cellRx, cellTx);
  WiFiTrafficStep(wifiRx, wifiTx);
  if (IsLanOrAdHoc(ap)) {
    Trace(1269, LTDL_INFO);
    AbortStep();
  }
  if (shutdown) {
    ShutdownStep();
  } else {
    NetworkDisconnectedStep();
  }
  // These resets make the next WiFiEvent send StartsConnecting again and the next InternetEvent
  // send a connecting result.
  mInternetSeen = false;
  mLastMode = kNoMode;
  mModeChangePending = true;
}

void CStatisticsManager::InternetEvent(int64_t wifiRx, int64_t wifiTx, SAPInfo* ap) {
  Trace(1270, LTDL_INFO, u"%I64d|%I64d|", wifiRx, wifiTx);
  CAutoLock sequence(mLock);
  if (!mStarted) {
    Trace(1271, LTDL_WARNING);
    return;
  }
  // Traffic is sent on every InternetEvent, including repeats within one connection.
  WiFiTrafficStep(wifiRx, wifiTx);
  // Only the first InternetEvent of a connection goes past this point.
  if (mInternetSeen) {
    Trace(1272, LTDL_INFO);
    return;
  }
  mInternetSeen = true;
  // The abort is sent before the connecting result.
  if (IsLanOrAdHoc(ap)) {
    Trace(1273, LTDL_INFO);
    AbortStep();
  }
  ConnectingResultStep(ap);
}

void CStatisticsManager::SyncTime(int64_t serverMs) {
  Trace(1274, LTDL_INFO, u"%I64d|", serverMs);
  // mStarted is read here without mLock, which its atomic type allows.
  if (!mStarted) return Trace(1275, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1276, 1277, [&](int64_t time) {
    // Carries the local time, the GMT time and the server's time, all in milliseconds.
    return zvbehave::notif::SyncTime(time, NTimeMan::GetGmtMilliSecSince1970(), serverMs);
  });
}

void CStatisticsManager::CnrChange(int64_t cnr) {
  Trace(1278, LTDL_INFO, u"%I64d|", cnr);
  if (!mStarted) return Trace(1279, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1280, 1281,
          [&](int64_t time) { return zvbehave::notif::CnrChange(time, cnr); });
}

void CStatisticsManager::CnuChange(int64_t cnu) {
  Trace(1282, LTDL_INFO, u"%I64d|", cnu);
  if (!mStarted) return Trace(1283, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1284, 1285,
          [&](int64_t time) { return zvbehave::notif::CnuChange(time, cnu); });
}

void CStatisticsManager::ConnectedDevices(int count) {
  Trace(1286, LTDL_INFO, u"%d|", count);
  if (!mStarted) return Trace(1287, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1288, 1289,
          [&](int64_t time) { return zvbehave::notif::ConnectedDevices(time, count); });
}

void CStatisticsManager::ConnectedDeviceFilter(const CMacAddr& mac) {
  // Only the last byte is sent; an address ending in 0xAB sends 0xAB as a char.
  const uint8_t last = mac[CMacAddr::LENGTH - 1];
  Trace(1290, LTDL_INFO, u"%s|%u|", mac.ToString(), last);
  if (!mStarted) return Trace(1291, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1292, 1293, [&](int64_t time) {
    return zvbehave::notif::ConnectedDeviceFilter(time, static_cast<char>(last));
  });
}

void CStatisticsManager::Bandwidth(int bytesPerSecond) {
  Trace(1294, LTDL_INFO, u"%d|", bytesPerSecond);
  if (!mStarted) return Trace(1295, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1296, 1297,
          [&](int64_t time) { return zvbehave::notif::Bandwidth(time, bytesPerSecond); });
}

void CStatisticsManager::BehaviorReportDone(bool success) {
  Trace(1298, LTDL_INFO, u"%d|", success);
  if (!mStarted) return Trace(1299, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1300, 1301,
          [&](int64_t time) { return zvbehave::notif::BehaviorReportDone(time, success); });
}

void CStatisticsManager::PremiumLoginFailure(int64_t cnr, const CZavoString& spotId, int reason) {
  Trace(1302, LTDL_INFO, u"%I64d|%s|%d|", cnr, spotId, reason);
  if (!mStarted) return Trace(1303, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1304, 1305,
          [&](int64_t time) { return ZavoPremiumLoginFailure(time, cnr, ToZv(spotId), reason); });
}

void CStatisticsManager::PremiumLoginSuccess(int64_t cnr, const CZavoString& spotId) {
  Trace(1306, LTDL_INFO, u"%I64d|%s|", cnr, spotId);
  if (!mStarted) return Trace(1307, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1308, 1309,
          [&](int64_t time) { return ZavoPremiumLoginSuccess(time, cnr, ToZv(spotId)); });
}

bool CStatisticsManager::GetStatisticsReport(zavo::cl::ReqBehavior& report) {
  try {
    CAutoLock guard(mLock);
    // Without a manager the report is left untouched.
    if (!mBehaviorMgr) {
      Trace(1310, LTDL_ERROR);
      return false;
    }
    // With no report pending, GetReport is never called.
    if (!mBehaviorMgr->HasReport()) {
      Trace(1311, LTDL_INFO);
      return false;
    }
    // GetReport's 0 means success, and only that makes the result true.
    const int32_t result = mBehaviorMgr->GetReport(report, NTimeMan::GetMilliSecSince1970());
    Trace(1312, LTDL_INFO, u"%d|", result == 0);
    return result == 0;
  } catch (...) {
    Trace(1313, LTDL_ERROR);
    return false;
  }
}

// The steps. Each sends one notification; all but the start step only once started.

void CStatisticsManager::StartStep(int64_t wifiRx, int64_t wifiTx, int64_t cellRx, int64_t cellTx,
                                   bool modeFlag, bool connected, SAPInfo* ap) {
  // Without an access point, cnr is 0 and the bssid is null.
  const int64_t cnr = ap ? ap->GetCNRID() : 0;
  Trace(1314, LTDL_INFO, u"%I64d|%I64d|%I64d|%I64d|%I64d|%d|%d|", wifiRx, wifiTx, cellRx, cellTx,
        cnr, modeFlag, connected);
  // WiFiEvent calls StartStep only while unstarted, so this guard only stops other callers.
  if (mStarted) return Trace(1315, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1317, 1318, [&](int64_t time) {
    // This trace runs inside the build callback, so it is written under mLock.
    if (ap) Trace(1316, LTDL_INFO, u"%s|", ap->GetMacAddress().ToString());
    // The Wi-Fi state is CONNECTING when connected is true, otherwise ON. The cell flag is true
    // when rx + tx wraps to a positive sum.
    return ZavoStart(
        time, connected ? TWiFiState::WIFI_STATE_CONNECTING : TWiFiState::WIFI_STATE_ON,
        zvbehave::Traffic(wifiRx, wifiTx), cnr, ModeOf(modeFlag), WrappingSum(cellRx, cellTx) > 0,
        zvbehave::Traffic(cellRx, cellTx), BssidOf(ap));
  });
}

void CStatisticsManager::ShutdownStep() {
  Trace(1319, LTDL_INFO);
  if (!mStarted) return Trace(1320, LTDL_WARNING);
  // Sent by DisconnectEvent when shutdown is true, in place of the network-disconnected
  // notification.
  Deliver(mLock, mBehaviorMgr, 1321, 1322, [](int64_t time) { return ZavoShutdown(time); });
}

void CStatisticsManager::StartsConnectingStep(bool modeFlag) {
  Trace(1323, LTDL_INFO, u"%d|", modeFlag);
  if (!mStarted) return Trace(1324, LTDL_WARNING);
  // Sent by WiFiEvent on its first call, after each disconnection, and whenever the mode changes.
  Deliver(mLock, mBehaviorMgr, 1325, 1326,
          [&](int64_t time) { return ZavoStartsConnecting(time, ModeOf(modeFlag)); });
}

void CStatisticsManager::ApStartStep(int64_t wifiRx, int64_t wifiTx, SAPInfo* ap) {
  const int64_t cnr = ap ? ap->GetCNRID() : 0;
  Trace(1327, LTDL_INFO, u"%I64d|%I64d|%I64d|", wifiRx, wifiTx, cnr);
  if (!mStarted) return Trace(1328, LTDL_WARNING);
  // cnr is 0 without an access point, as in StartStep.
  Deliver(mLock, mBehaviorMgr, 1329, 1330,
          [&](int64_t time) { return ApStart(time, cnr, zvbehave::Traffic(wifiRx, wifiTx)); });
}

void CStatisticsManager::ConnectingResultStep(SAPInfo* ap) {
  // Whether an access point was given, not its address.
  Trace(1331, LTDL_INFO, u"%d|", ap != nullptr);
  if (!mStarted) return Trace(1332, LTDL_WARNING);
  // A non-null ap means success, and its address becomes the bssid; null means failure with a null
  // bssid.
  Deliver(mLock, mBehaviorMgr, 1334, 1335, [&](int64_t time) {
    if (ap) Trace(1333, LTDL_INFO, u"%s|", ap->GetMacAddress().ToString());
    return ZavoConnectingResult(
        time, ap ? TConnectingResult::CONNECTING_SUCCEEDED : TConnectingResult::CONNECTING_FAILED,
        BssidOf(ap));
  });
}

void CStatisticsManager::WiFiTrafficStep(int64_t rx, int64_t tx) {
  Trace(1336, LTDL_INFO, u"%I64d|%I64d|", rx, tx);
  if (!mStarted) return Trace(1337, LTDL_WARNING);
  // Sent with the raw counters the engine gave; nothing is summed here.
  Deliver(mLock, mBehaviorMgr, 1338, 1339, [&](int64_t time) { return TrafficWiFi(time, rx, tx); });
}

void CStatisticsManager::CellTrafficStep(int64_t rx, int64_t tx) {
  Trace(1340, LTDL_INFO, u"%I64d|%I64d|", rx, tx);
  if (!mStarted) return Trace(1341, LTDL_WARNING);
  Deliver(mLock, mBehaviorMgr, 1342, 1343, [&](int64_t time) { return TrafficCell(time, rx, tx); });
}

void CStatisticsManager::NetworkDisconnectedStep() {
  Trace(1344, LTDL_INFO);
  if (!mStarted) return Trace(1345, LTDL_WARNING);
  // Sent by DisconnectEvent when shutdown is false.
  Deliver(mLock, mBehaviorMgr, 1346, 1347,
          [](int64_t time) { return WiFiNetworkDisconnected(time); });
}

void CStatisticsManager::VersionUpdateStep(int64_t version) {
  Trace(1348, LTDL_INFO, u"%I64d|", version);
  if (!mStarted) return Trace(1349, LTDL_WARNING);
  // The version comes from the global toolbox's 64-bit conversion, as WiFiEvent passes it after an
  // update.
  Deliver(mLock, mBehaviorMgr, 1350, 1351,
          [&](int64_t time) { return ZavoVersionUpdate(time, version); });
}

void CStatisticsManager::AbortStep() {
  Trace(1352, LTDL_INFO);
  if (!mStarted) return Trace(1353, LTDL_WARNING);
  // Sent by WiFiEvent, InternetEvent and DisconnectEvent when IsLanOrAdHoc holds.
  Deliver(mLock, mBehaviorMgr, 1354, 1355,
          [](int64_t time) { return AbortCurrentMeasurement(time); });
}
