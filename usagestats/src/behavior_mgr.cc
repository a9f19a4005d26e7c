/*
 * Turns the host's connectivity notifications into stored measurements and events. Notify takes
 * the lock and dispatches by code to one handler, which moves the connection state between IDLE,
 * CONNECTING and CONNECTED, feeds the Wi-Fi and cell traffic counters, and updates the persisted
 * BehaveParams or the single reusable mMeasurement and mEvent. When a connection ends,
 * ConcludeMeasurement works out traffic and duration and passes the measurement to
 * StoreMeasurement, while events go through StoreEvent. Both respect mMaxItems and keep the last
 * free slot for a LIMIT_EXCEEDED event. Between GetReport and BehaviorReportDone, items are queued
 * as copies in PendingItems and committed afterwards by SavePendingItems.
 */
#include "behavior_mgr_impl.h"

#include <corekit/throwable.h>
#include <tasking/auto_locker.h>
#include <tracelog/log.h>

#include <new>

#include "trace_line.h"

namespace zvbehave {

using internal::BuildLine;
using internal::TraceDebug;
using internal::TraceError;
using internal::TraceInfo;
using notif::TCode;
using zvlang::CZvString;

namespace {

// A function-local static, so the string is built on first use rather than depending on the order
// of static initialisation.
const CZvString& Module() {
  static const CZvString module(u"Behavior Mgr");
  return module;
}

// Times and counters are differences of engine-supplied values: they wrap rather than overflow.
int64_t Minus(int64_t a, int64_t b) {
  // For example, Minus(INT64_MIN, 1) gives INT64_MAX instead of undefined signed overflow.
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Ten minutes. IsBigTimeChange flags a gap shift only when it is strictly larger than this in
// either direction.
constexpr int64_t kBigTimeChangeMs = 600000;

// The caller's text in a body of its own. A notification belongs to its caller, who may release
// it on another thread after this manager's lock; string counts are plain integers, so a share
// kept here would race with that release.
CZvString OwnCopy(const CZvString& text) { return CZvString(text.Ptr(), text.length()); }

}  // namespace

// A failing Init, or an exception derived from zvlang::Exception thrown during it, returns null.
// The half-built manager is then freed when owner goes out of scope.
SPtr<BehaviorMgrItf> BehaveFactory::Create(const CZvString& dir) {
  zvlogger::Log::GetLogger();
  zvthrd::ThreadsGlobals::GetFactory();
  auto* mgr = new (std::nothrow) BehaviorMgr();
  if (mgr == nullptr) zvlang::OutOfMemoryError::ThrowInstance();
  SPtr<BehaviorMgrItf> owner(mgr);
  try {
    if (mgr->Init(dir) != 0) return {};
  } catch (const zvlang::Exception&) {
    return {};
  }
  return owner;
}

int BehaviorMgr::AddRef() const { return ++mRefCount; }

int BehaviorMgr::Release() const {
  const int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

// The lock is created first because every public entry point takes it. The codes are -1002 for the
// lock, -1003 for the store and -1070 for the parameters.
int32_t BehaviorMgr::Init(const CZvString& dir) {
  try {
    mLock = zvthrd::ThreadsGlobals::GetFactory().CreateCritical();
  } catch (const zvlang::Throwable&) {
    return -1002;
  }
  if (!mLock) return -1002;
  mDir = dir;
  mMeasurement = Measurement::Create();
  mEvent = Event::Create();
  mPending = PendingItems::Create();
  mStorage = Storage::Create(dir + u"behave_storage.bin");
  if (!mStorage) return -1003;
  mParams = BehaveParams::Create(dir + u"behave_params.bin");
  if (!mParams) return -1070;
  return 0;
}

void BehaviorMgr::Notify(const notif::BaseNotif& n) {
  // OnTrafficCell and OnTrafficWiFi call Notify from inside a handler, so this lock is taken again
  // on the same thread while it is already held.
  zvthrd::AutoLocker lock(mLock);
  using namespace notif;
  // The handlers' result codes are dropped here, and a code with no case is ignored.
  switch (n.Code()) {
    // clang-format off
    case TCode::ZAVO_START: OnZavoStart(static_cast<const ZavoStart&>(n)); break;
    case TCode::ZAVO_SHUTDOWN: OnZavoShutdown(static_cast<const ZavoShutdown&>(n)); break;
    case TCode::ZAVO_STARTS_CONNECTING: OnZavoStartsConnecting(static_cast<const ZavoStartsConnecting&>(n)); break;
    case TCode::AP_START: OnApStart(static_cast<const ApStart&>(n)); break;
    case TCode::ZAVO_CONNECTING_RESULT: OnZavoConnectingResult(static_cast<const ZavoConnectingResult&>(n)); break;
    case TCode::TRAFFIC_CELL: OnTrafficCell(static_cast<const TrafficCell&>(n)); break;
    case TCode::TRAFFIC_WIFI: OnTrafficWiFi(static_cast<const TrafficWiFi&>(n)); break;
    case TCode::SYNC_TIME: OnSyncTime(static_cast<const SyncTime&>(n)); break;
    case TCode::CNR_CHANGE: OnCnrChange(static_cast<const CnrChange&>(n)); break;
    case TCode::CNU_CHANGE: OnCnuChange(static_cast<const CnuChange&>(n)); break;
    case TCode::CONNECTED_DEVICES: OnConnectedDevices(static_cast<const ConnectedDevices&>(n)); break;
    case TCode::BANDWIDTH: OnBandwidth(static_cast<const Bandwidth&>(n)); break;
    case TCode::WIFI_NETWORK_CONNECTED: OnWiFiNetworkConnected(static_cast<const WiFiNetworkConnected&>(n)); break;
    case TCode::WIFI_NETWORK_DISCONNECTED: OnWiFiNetworkDisconnected(static_cast<const WiFiNetworkDisconnected&>(n)); break;
    case TCode::ZAVO_VERSION_UPDATE: OnZavoVersionUpdate(static_cast<const ZavoVersionUpdate&>(n)); break;
    case TCode::BEHAVIOR_REPORT_DONE: OnBehaviorReportDone(static_cast<const BehaviorReportDone&>(n)); break;
    case TCode::ABORT_CURRENT_MEASUREMENT: OnAbortCurrentMeasurement(static_cast<const AbortCurrentMeasurement&>(n)); break;
    case TCode::WIFI_OFF: OnWiFiOff(static_cast<const WiFiOff&>(n)); break;
    case TCode::CELL_OFF: OnCellOff(static_cast<const CellOff&>(n)); break;
    case TCode::CELL_FOUND: OnCellFound(static_cast<const CellFound&>(n)); break;
    case TCode::WIFI_ON: OnWiFiOn(static_cast<const WiFiOn&>(n)); break;
    case TCode::CONNECTED_DEVICE_FILTER: OnConnectedDeviceFilter(static_cast<const ConnectedDeviceFilter&>(n)); break;
    case TCode::ZAVO_PREMIUM_LOGIN_FAILURE: OnZavoPremiumLoginFailure(static_cast<const ZavoPremiumLoginFailure&>(n)); break;
    case TCode::ZAVO_PREMIUM_LOGIN_SUCCESS: OnZavoPremiumLoginSuccess(static_cast<const ZavoPremiumLoginSuccess&>(n)); break;
    // clang-format on
    default:
      break;
  }
}

// ---- Handlers -------------------------------------------------------------------------------

int32_t BehaviorMgr::OnZavoStart(const notif::ZavoStart& n) {
  const auto wifiState = n.WiFiState();
  TraceDebug(Module(), u"ZavoStart notification: wifiState=", int32_t{wifiState}, u", init=",
             int32_t{n.InitialMode()}, u", bssid=", *n.GetBssid(), u", cell=",
             n.CellAlreadyConnected());
  if (wifiState != notif::TWiFiState::WIFI_STATE_OFF) {
    TraceDebug(Module(), u"  wifiTraffic: Rx = ", n.WiFiTraffic().rx, u", Tx = ",
               n.WiFiTraffic().tx);
  }
  if (n.CellAlreadyConnected()) {
    TraceDebug(Module(), u"  cellTraffic: Rx = ", n.CellTraffic().rx, u", Tx = ",
               n.CellTraffic().tx);
  }
  // ConcludeMeasurement ignores every measurement while mStarted is false, so only connections
  // after a start are reported.
  mStarted = true;
  if (wifiState == notif::TWiFiState::WIFI_STATE_OFF) {
    mWiFiCounter.Zero();
  } else {
    mWiFiCounter.SetCurrent(n.WiFiTraffic());
    mWiFiCounter.Rebase();
  }
  // WIFI_STATE_ON leaves mState and the session type unchanged; only the two connected states take
  // the initial mode.
  if (wifiState == notif::TWiFiState::WIFI_STATE_CONNECTING ||
      wifiState == notif::TWiFiState::WIFI_STATE_CONNECTED_IDLE) {
    SetConnMode(n.InitialMode());
    mWiFiConnection = true;
    mState = wifiState == notif::TWiFiState::WIFI_STATE_CONNECTING ? CONNECTING : IDLE;
  }
  if (n.CellAlreadyConnected()) {
    mCellCounter.SetCurrent(n.CellTraffic());
    mCellCounter.Rebase();
  } else {
    mCellCounter.Zero();
  }
  PrepareEvent(n, TEventType::START);
  // For example, a shutdown stored at 1000 and a start at 61000 give the START event a duration of
  // 60000. The stored time is then cleared, so a second start without a shutdown keeps duration 0.
  if (mParams->getLastZavoShutdownMs() > 0) {
    mEvent->duration = Minus(n.LocalTimeMsSince1970(), mParams->getLastZavoShutdownMs());
    mParams->setLastZavoShutdownMs(0);
  }
  return StoreEvent(n);
}

int32_t BehaviorMgr::OnZavoShutdown(const notif::ZavoShutdown& n) {
  TraceDebug(Module(), u"ZavoShutdown notification");
  mParams->setLastZavoShutdownMs(n.LocalTimeMsSince1970());
  // The open measurement is concluded first, so that the cellular bytes it reports are not
  // also carried over to the next start: what is left of the counter's delta afterwards is
  // exactly what no stored measurement has reported.
  HandleEndOfConnection(n);
  mParams->addToPrevCellTraffic(mCellCounter.Delta());
  mCellCounter.Rebase();
  PrepareEvent(n, TEventType::SHUTDOWN);
  // Cleared only after the measurement has been concluded, so the conclusion above still counts
  // this session.
  mStarted = false;
  return StoreEvent(n);
}

int32_t BehaviorMgr::OnZavoStartsConnecting(const notif::ZavoStartsConnecting& n) {
  TraceDebug(Module(), u"ZavoStartsConnecting notification, mode=", int32_t{n.ConnectingMode()},
             u", zavoState=", mState);
  // A connecting attempt cannot begin while connected. An invalid mode returns -1051 from
  // SetConnMode and leaves the state and times untouched.
  if (mState == CONNECTED) {
    TraceDebug(Module(), u"Got ZavoStartsConnecting when already connected.");
    return -1066;
  }
  const int32_t result = SetConnMode(n.ConnectingMode());
  if (result == 0) {
    mConnectingStartMs = n.LocalTimeMsSince1970();
    // This makes the next ApStart rebase the Wi-Fi counter, so the measurement counts bytes from
    // the first access point onwards.
    mFirstAp = true;
    mState = CONNECTING;
  }
  return result;
}

int32_t BehaviorMgr::OnApStart(const notif::ApStart& n) {
  TraceDebug(Module(), u"ApStart notification: cnr = ", n.Cnr(), u", zavoState=", mState,
             u", first=", mFirstAp);
  mWiFiConnection = true;
  if (mState == CONNECTED) {
    TraceError(Module(), u"ApStart called when connected");
    return -1067;
  }
  // An AP starting from IDLE without a ZavoStartsConnecting opens a session of type 1.
  // mConnectingStartMs stays 0, so its connect times remain -1.
  if (mState == IDLE) {
    mFirstAp = true;
    mMeasurement->sessType = 1;
    mState = CONNECTING;
  }
  const Traffic& before = n.WiFiTrafficBefore();
  // A reading below the last one in either direction means the counter was reset. For example,
  // with current rx 5000 and a base 1000 below it, the 4000 counted so far go to the carry-over
  // before the counter is zeroed and the new reading is taken.
  if (before.rx < mWiFiCounter.current.rx || before.tx < mWiFiCounter.current.tx) {
    mWiFiCarryOver.Add(mWiFiCounter.Delta());
    mWiFiCounter.Zero();
  }
  mWiFiCounter.SetCurrent(before);
  // Only the first AP of an attempt rebases. Later APs keep the base, so bytes across several
  // access points add up in one delta.
  if (mFirstAp) {
    mWiFiCounter.Rebase();
    mFirstAp = false;
  }
  mApStartMs = n.LocalTimeMsSince1970();
  return 0;
}

int32_t BehaviorMgr::OnZavoConnectingResult(const notif::ZavoConnectingResult& n) {
  TraceDebug(Module(), u"ZavoConnectingResult notification: result = ", int32_t{n.Result()},
             u", bssid=", *n.GetBssid(), u", zavoState=", mState);
  if (mState != CONNECTING) {
    TraceError(Module(), u"ZavoConnectingResult when state was", mState);
    return -1050;
  }
  const int64_t now = n.LocalTimeMsSince1970();
  if (n.Result() == notif::TConnectingResult::CONNECTING_SUCCEEDED) {
    Measurement& m = *mMeasurement;
    m.connDevBitmask = 0;
    m.crTmLcl = now;
    // -1 while the server time was never synchronised. Otherwise, for example, now 10000 with a
    // local-minus-server offset of 3000 gives 7000.
    m.crTmSrvr = mParams->getServerMs() < 1 ? -1 : Minus(now, mParams->LocalMinusServer());
    // Both times are set only when the start of connecting and an AP start were both seen;
    // otherwise they keep -1 from Reset.
    if (mConnectingStartMs != 0 && mApStartMs != 0) {
      m.totalConnTm = m.sessType == 1 ? -1 : Minus(now, mConnectingStartMs);
      m.apConnTm = Minus(now, mApStartMs);
    }
    mState = CONNECTED;
    m.bssid->Copy(n.GetBssid());
  } else {
    // A failed attempt discards the collected fields, keeping only cnu.
    RestartMeasurement();
    mState = IDLE;
  }
  // Cleared after either outcome so that stale timestamps cannot reach the next attempt.
  mConnectingStartMs = 0;
  mApStartMs = 0;
  return 0;
}

int32_t BehaviorMgr::OnTrafficCell(const notif::TrafficCell& n) {
  const int64_t rx = n.ReceivedBytes();
  const int64_t tx = n.SentBytes();
  TraceDebug(Module(), u"TrafficCell notification: Rx=", rx, u", Tx=", tx);
  // A negative figure means the engine has none; it never counts as a counter reset.
  if (rx >= 0 && tx >= 0 && (rx < mCellCounter.current.rx || tx < mCellCounter.current.tx)) {
    TraceInfo(Module(),
              u"New cell traffic report has lower values than previous one. Creating dummy "
              u"CellOff notification");
    // The synthetic CellOff folds the unreported delta into the persisted previous traffic and
    // zeroes the counter before the lower reading is taken as current.
    Notify(notif::CellOff(n.LocalTimeMsSince1970()));
  }
  // Negative figures are kept as the current reading, and ConcludeMeasurement then reports cellRx
  // and cellTx as -1.
  mCellCounter.SetCurrent(Traffic(rx, tx));
  const Traffic delta = mCellCounter.Delta();
  TraceDebug(Module(), u"  Not yet sent:          ", u" Rx=", delta.rx, u", Tx=", delta.tx);
  return 0;
}

int32_t BehaviorMgr::OnTrafficWiFi(const notif::TrafficWiFi& n) {
  int64_t rx = n.ReceivedBytes();
  int64_t tx = n.SentBytes();
  TraceInfo(Module(), u"TrafficWiFi notification: Rx=", rx, u" +Tx+ ", tx, u", wifiConn=",
            mWiFiConnection);
  // The comparison runs on the raw figures, so a negative figure below a non-negative reading also
  // synthesises a WiFiOff, which concludes the open measurement.
  if (rx < mWiFiCounter.current.rx || tx < mWiFiCounter.current.tx) {
    TraceInfo(Module(),
              u"New wifi traffic report has lower values than previous one. Creating dummy "
              u"WiFiOff notification");
    Notify(notif::WiFiOff(n.LocalTimeMsSince1970()));
  }
  if (rx < 0) rx = 0;
  if (tx < 0) tx = 0;
  mWiFiCounter.SetCurrent(Traffic(rx, tx));
  const Traffic delta = mWiFiCounter.Delta();
  TraceDebug(Module(), u"  Not yet sent:          ", u" Rx=", delta.rx, u", Tx=", delta.tx);
  // Non-zero traffic implies a connection, so the next end of connection will conclude or carry
  // over the bytes.
  if (!mWiFiConnection && (rx > 0 || tx > 0)) mWiFiConnection = true;
  return 0;
}

int32_t BehaviorMgr::OnSyncTime(const notif::SyncTime& n) {
  BehaveParams& p = *mParams;
  TraceDebug(Module(), u"SyncTime notification");
  TraceDebug(Module(), u"SyncTime notification:");
  TraceDebug(Module(), u"  old Local  = ", p.getLocalMs());
  TraceDebug(Module(), u"  new Local  = ", n.LocalTimeMsSince1970());
  TraceDebug(Module(), u"  old Gmt    = ", p.getGmtMs());
  TraceDebug(Module(), u"  new Gmt    = ", n.GmtTimeMsSince1970());
  TraceDebug(Module(), u"  old Server = ", p.getServerMs());
  TraceDebug(Module(), u"  new Server = ", n.ServerTimeMsSince1970());
  // When all three stored clocks are zero there is no earlier sync, so the old gaps mean nothing
  // and no big change is reported.
  const bool first = p.getLocalMs() == 0 && p.getGmtMs() == 0 && p.getServerMs() == 0;
  const int64_t oldLocalGmt = p.LocalMinusGmt();
  const int64_t oldGmtServer = p.GmtMinusServer();
  p.setLocalMs(n.LocalTimeMsSince1970());
  p.setGmtMs(n.GmtTimeMsSince1970());
  p.setServerMs(n.ServerTimeMsSince1970());
  const int64_t newLocalGmt = p.LocalMinusGmt();
  const int64_t newGmtServer = p.GmtMinusServer();
  // For example, an old local-minus-GMT gap of 0 and a new one of 700000 shift by 700000, which
  // exceeds 600000, so the open measurement is dropped at its conclusion.
  const bool big = IsBigTimeChange(Minus(newLocalGmt, oldLocalGmt)) ||
                   IsBigTimeChange(Minus(newGmtServer, oldGmtServer));
  TraceDebug(Module(), u"  oldLocalGmtGap  = ", oldLocalGmt);
  TraceDebug(Module(), u"  newLocalGmtGap  = ", newLocalGmt);
  TraceDebug(Module(), u"  oldGmtServerGap = ", oldGmtServer);
  TraceDebug(Module(), u"  newGmtServerGap = ", newGmtServer);
  if (big && !first) {
    TraceInfo(Module(), u"Big time change. Ignoring current measurement");
    mIgnoreMeasurement = true;
  }
  return 0;
}

int32_t BehaviorMgr::OnCnrChange(const notif::CnrChange& n) {
  TraceDebug(Module(), u"CnrChange notification, cnr=", n.Cnr());
  mParams->setCnr(n.Cnr());
  return 0;
}

int32_t BehaviorMgr::OnCnuChange(const notif::CnuChange& n) {
  TraceDebug(Module(), u"CnuChange notification, cnu=", n.Cnu());
  mParams->setCnu(n.Cnu());
  return 0;
}

int32_t BehaviorMgr::OnConnectedDevices(const notif::ConnectedDevices& n) {
  TraceDebug(Module(), u"ConnectedDevices notification, num=", n.NumDevices());
  mMeasurement->connDev = n.NumDevices();
  return 0;
}

int32_t BehaviorMgr::OnBandwidth(const notif::Bandwidth& n) {
  TraceDebug(Module(), u"Bandwidth notification, bytesPerSecond=", n.BytesPerSecond());
  mMeasurement->bw = n.BytesPerSecond();
  return 0;
}

int32_t BehaviorMgr::OnWiFiNetworkConnected(const notif::WiFiNetworkConnected&) {
  TraceDebug(Module(), u"WiFiNetworkConnected notification");
  mWiFiConnection = true;
  return 0;
}

int32_t BehaviorMgr::OnWiFiNetworkDisconnected(const notif::WiFiNetworkDisconnected& n) {
  TraceDebug(Module(), u"WiFiNetworkDisconnected notification, ignore = ", mIgnoreMeasurement,
             u", sessType = ", mMeasurement->sessType, u", t=", mMeasurement->crTmLcl);
  HandleEndOfConnection(n);
  return 0;
}

int32_t BehaviorMgr::OnZavoVersionUpdate(const notif::ZavoVersionUpdate& n) {
  TraceDebug(Module(), u"ZavoVersionUpdate notification: version=", n.Version());
  PrepareEvent(n, TEventType::VERSION_UPDATE);
  mEvent->clVer = n.Version();
  return StoreEvent(n);
}

int32_t BehaviorMgr::OnBehaviorReportDone(const notif::BehaviorReportDone& n) {
  TraceDebug(Module(), u"BehaviorReportDone notification, success = ", n.Success());
  bool cleared = false;
  // On success the store is emptied. Comparing the limit test before and after purging detects
  // that a full store has room again: for example, with max 100, a total of 100 before and 3
  // pending after counts as cleared.
  if (n.Success()) {
    const bool before = mMaxItems <= TotalItems();
    mStorage->PurgeData();
    const bool after = mMaxItems <= TotalItems();
    cleared = before && !after;
  }
  // Pending items are saved whether or not the report succeeded.
  SavePendingItems();
  // Cleared before the LIMIT_CLEARED event is stored, so that event goes to the store directly and
  // not to the pending list.
  mReportOutstanding = false;
  if (cleared) {
    PrepareEvent(n, TEventType::LIMIT_CLEARED);
    if (mParams->getLastLimitExceededMs() != 0) {
      // The time since the limit was first hit, after which that time is cleared.
      mEvent->duration = Minus(n.LocalTimeMsSince1970(), mParams->getLastLimitExceededMs());
      mParams->setLastLimitExceededMs(0);
    }
    StoreEvent(n);
  }
  return 0;
}

int32_t BehaviorMgr::OnAbortCurrentMeasurement(const notif::AbortCurrentMeasurement&) {
  TraceDebug(Module(), u"AbortCurrentMeasurement notification");
  // The flag is consumed by the next ConcludeMeasurement, which drops that measurement and then
  // clears the flag.
  mIgnoreMeasurement = true;
  return 0;
}

int32_t BehaviorMgr::OnWiFiOff(const notif::WiFiOff& n) {
  TraceDebug(Module(), u"WiFiOff notification");
  HandleEndOfConnection(n);
  // Zeroed after concluding, so the next reading starts a fresh counter.
  mWiFiCounter.Zero();
  return 0;
}

int32_t BehaviorMgr::OnCellOff(const notif::CellOff&) {
  TraceDebug(Module(), u"CellOff notification");
  // The unreported cell bytes are persisted in the parameters, where the next stored measurement
  // adds them to its own cell figures.
  mParams->addToPrevCellTraffic(mCellCounter.Delta());
  mCellCounter.Zero();
  return 0;
}

int32_t BehaviorMgr::OnCellFound(const notif::CellFound& n) {
  TraceDebug(Module(), u"CellFound notification");
  mCellCounter.SetCurrent(n.CellTraffic());
  mCellCounter.Rebase();
  return 0;
}

int32_t BehaviorMgr::OnWiFiOn(const notif::WiFiOn& n) {
  TraceDebug(Module(), u"WiFiOn notification");
  mWiFiCounter.SetCurrent(n.WiFiTraffic());
  mWiFiCounter.Rebase();
  return 0;
}

int32_t BehaviorMgr::OnConnectedDeviceFilter(const notif::ConnectedDeviceFilter& n) {
  // Taken as int8_t so the value is signed on every platform. The mask keeps the shift below 64: 5
  // sets bit 5, and -1 sets bit 63.
  const auto filter = static_cast<int8_t>(n.DeviceMacFilter());
  TraceDebug(Module(), u"ConnectedDeviceFilter notification, filter=", int32_t{filter});
  const uint64_t bit = uint64_t{1} << (filter & 63);
  // The OR is done on uint64_t so that setting bit 63 needs no signed bit operation.
  mMeasurement->connDevBitmask =
      static_cast<int64_t>(static_cast<uint64_t>(mMeasurement->connDevBitmask) | bit);
  return 0;
}

int32_t BehaviorMgr::OnZavoPremiumLoginFailure(const notif::ZavoPremiumLoginFailure& n) {
  TraceDebug(Module(), u"ZavoPremiumLoginFailure, cnr=", n.Cnr(), u", ssid=", n.SpotId(),
             u", reason=", n.FailReason());
  PrepareEvent(n, TEventType::PREMIUM_LOGIN_FAILURE);
  mEvent->cnr = n.Cnr();
  mEvent->failReason = n.FailReason();
  mEvent->ssid = OwnCopy(n.SpotId());
  return StoreEvent(n);
}

int32_t BehaviorMgr::OnZavoPremiumLoginSuccess(const notif::ZavoPremiumLoginSuccess& n) {
  TraceDebug(Module(), u"ZavoPremiumLoginSuccess, cnr=", n.Cnr(), u", ssid=", n.SpotId());
  PrepareEvent(n, TEventType::PREMIUM_LOGIN_SUCCESS);
  mEvent->cnr = n.Cnr();
  mEvent->ssid = OwnCopy(n.SpotId());
  return StoreEvent(n);
}

// ---- Shared steps ---------------------------------------------------------------------------

void BehaviorMgr::PrepareEvent(const notif::BaseNotif& n, int32_t recType) {
  // Only the shared fields are set here; each caller fills its type's own fields afterwards.
  // evTmSrvr is 0, not -1, when the server time was never synchronised.
  Event& e = *mEvent;
  e.recType = recType;
  e.cnu = mMeasurement->cnu;
  e.evTmLcl = n.LocalTimeMsSince1970();
  e.evTmSrvr =
      mParams->getServerMs() > 0 ? Minus(e.evTmLcl, mParams->LocalMinusServer()) : 0;
  e.duration = 0;
  e.clVer = 0;
}

// Pending items count against the limit as well, so queued items cannot push the store past
// mMaxItems.
int32_t BehaviorMgr::TotalItems() const { return mStorage->NumItems() + mPending->Count(); }

// The item is added in its own transaction. A failed Add is rolled back, and the first non-zero
// code from start, add or commit is traced and returned.
template <class Item>
int32_t BehaviorMgr::StoreInTransaction(const SPtr<Item>& item, const char16_t* what) {
  int32_t result = mStorage->StartTransaction();
  if (result == 0) {
    result = mStorage->Add(item);
    if (result == 0) {
      result = mStorage->CommitTransaction();
    } else {
      mStorage->Rollback();
    }
  }
  if (result != 0) TraceError(Module(), what, result);
  return result;
}

int32_t BehaviorMgr::StoreEvent(const notif::BaseNotif& n) {
  const int32_t total = TotalItems();
  // With max 100 and 99 items, any other event is replaced by LIMIT_EXCEEDED. The recursive call
  // stores it because its type now passes this test, and the original event is lost.
  if (total == mMaxItems - 1 && mEvent->recType != TEventType::LIMIT_EXCEEDED) {
    // The last free slot is kept for the event that says the limit was reached.
    TraceInfo(Module(), u"Cannot store event, limit exceeded. Creating limit exceeding event");
    PrepareEvent(n, TEventType::LIMIT_EXCEEDED);
    mParams->setLastLimitExceededMs(n.LocalTimeMsSince1970());
    StoreEvent(n);
    return 0;
  }
  // Items dropped over the limit still return 0.
  if (total >= mMaxItems) {
    TraceInfo(Module(), u"Cannot store event, limit exceeded");
    return 0;
  }
  // While a report is outstanding, a copy is queued so the store the report was read from stays as
  // it was.
  if (mReportOutstanding) return mPending->AddEvent(*mEvent);
  return StoreInTransaction(mEvent, u"Failed to store event: ");
}

int32_t BehaviorMgr::StoreMeasurement(const notif::BaseNotif& n) {
  TraceDebug(Module(), u"Store management: report=", mReportOutstanding, u", numStore= ",
             mStorage->NumItems(), u", numPending=", mPending->Count(), u", max=", mMaxItems);
  const int32_t total = TotalItems();
  // A measurement needs total < max - 1, so it never takes the slot kept for the limit event. At
  // exactly max - 1 that event is stored instead, and beyond it nothing is stored.
  if (total < mMaxItems - 1) {
    if (mReportOutstanding) return mPending->AddMeasurement(*mMeasurement);
    return StoreInTransaction(mMeasurement, u"Failed to store measurement: ");
  }
  TraceDebug(Module(), u"Cannot store measurement, limit exceeded.");
  if (total == mMaxItems - 1) {
    PrepareEvent(n, TEventType::LIMIT_EXCEEDED);
    mParams->setLastLimitExceededMs(n.LocalTimeMsSince1970());
    StoreEvent(n);
  }
  return 0;
}

void BehaviorMgr::SavePendingItems() {
  // All pending items go in one transaction and stop at the first failed Add, so they are either
  // all committed or all rolled back.
  if (mStorage->StartTransaction() == 0) {
    int32_t result = 0;
    const auto& measurements = mPending->Measurements();
    for (int i = 0; result == 0 && i < measurements.size(); ++i) {
      result = mStorage->Add(measurements.get(i));
      if (result != 0) TraceError(Module(), u"Failed to save a pending measurement: ", result);
    }
    const auto& events = mPending->Events();
    for (int i = 0; result == 0 && i < events.size(); ++i) {
      result = mStorage->Add(events.get(i));
      if (result != 0) TraceError(Module(), u"Failed to save a pending event: ", result);
    }
    if (result != 0) {
      mStorage->Rollback();
    } else {
      mStorage->CommitTransaction();
      TraceInfo(Module(), u"Pending items saved");
    }
  }
  // The list is cleared even when the transaction could not start or was rolled back, so those
  // items are then lost.
  mPending->Clear();
}

void BehaviorMgr::HandleEndOfConnection(const notif::BaseNotif& n) {
  TraceDebug(Module(), u"HandleEndOfConnection from ", int32_t{n.Code()}, u", conn=",
             mWiFiConnection, u", zavoState=", mState);
  if (!mWiFiConnection) {
    TraceInfo(Module(), u"HandleEndOfConnection called when there was not WiFi connection");
  } else {
    mWiFiConnection = false;
    // While still connecting no measurement is open, so the bytes wait in the carry-over. In IDLE
    // or CONNECTED the measurement is concluded, and ConcludeMeasurement's own tests decide
    // whether it is stored.
    if (mState == CONNECTING) {
      // No measurement is open yet: its bytes go to the next one.
      mWiFiCarryOver.Add(mWiFiCounter.Delta());
      mWiFiCounter.Rebase();
    } else {
      ConcludeMeasurement(n);
    }
  }
  // Applied even when no Wi-Fi connection was flagged, so an end of connection always leaves
  // CONNECTED.
  if (mState == CONNECTED) mState = IDLE;
}

void BehaviorMgr::ConcludeMeasurement(const notif::BaseNotif& n) {
  Measurement& m = *mMeasurement;
  TraceDebug(Module(), u"ConcludeMeasurement:", u" ignore=", mIgnoreMeasurement,
             u", sessType=", m.sessType, u", t=", m.crTmLcl);
  TraceCounter(u"WiFi", mWiFiCounter, mWiFiCarryOver);
  TraceCounter(u"Cell", mCellCounter, mParams->getPrevCellTraffic());

  // The Wi-Fi figures are this connection's delta plus bytes carried over from resets and
  // unfinished attempts.
  const Traffic wifi = mWiFiCounter.Delta().Add(mWiFiCarryOver);
  m.wifiRx = wifi.rx;
  m.wifiTx = wifi.tx;
  mWiFiCarryOver.Zero();
  mWiFiCounter.Rebase();
  m.cnu = mParams->getCnu();
  m.cnr = mParams->getCnr();
  // The measurement is dropped for an unknown mode, when it never reached CONNECTED (crTmLcl is -1
  // after Reset), or outside a start/shutdown span. The flag covers only one conclusion.
  if (m.sessType == 3 || m.crTmLcl <= 0 || !mStarted) mIgnoreMeasurement = true;

  if (mIgnoreMeasurement) {
    mIgnoreMeasurement = false;
  } else {
    m.duration = Minus(n.LocalTimeMsSince1970(), m.crTmLcl);
    // A negative engine reading means no cellular figure, which is reported as -1.
    if (mCellCounter.current.rx < 0 || mCellCounter.current.tx < 0) {
      m.cellRx = m.cellTx = -1;
    } else {
      // Adds bytes left over from earlier cell sessions and shutdowns that no stored measurement
      // has reported yet.
      const Traffic cell = mCellCounter.Delta().Add(mParams->getPrevCellTraffic());
      m.cellRx = cell.rx;
      m.cellTx = cell.tx;
    }
    if (m.connDev < 0) m.connDevBitmask = 0;
    const int32_t result = StoreMeasurement(n);
    TraceDebug(Module(), u"StoreMeasurement returned ", result);
    // Zeroed and rebased only after a store attempt, so reported bytes are not counted twice; when
    // the measurement is ignored they wait for the next one.
    mParams->ZeroPrevCellTraffic();
    mCellCounter.Rebase();
  }
  RestartMeasurement();
}

void BehaviorMgr::RestartMeasurement() {
  TraceDebug(Module(), u"Restarting measurement");
  // cnu survives the reset because PrepareEvent copies it from the measurement into every event.
  const int64_t cnu = mMeasurement->cnu;
  mMeasurement->Reset();
  mMeasurement->cnu = cnu;
}

int32_t BehaviorMgr::SetConnMode(int32_t mode) {
  if (mode < 0 || mode > 2) {
    TraceError(Module(), u"Bad conn mode: ", mode);
    return -1051;
  }
  mMeasurement->sessType = mode;
  return 0;
}

bool BehaviorMgr::IsBigTimeChange(int64_t deltaMs) {
  return deltaMs > kBigTimeChangeMs || deltaMs < -kBigTimeChangeMs;
}

void BehaviorMgr::TraceCounter(const char16_t* label, const TrafficCounter& counter,
                               const Traffic& previous) {
  if (zvlogger::Log::mLevel < zvlogger::TLogLevel::ZV_DEBUG) return;
  const Traffic delta = counter.Delta();
  const Traffic report = Traffic(delta).Add(previous);
  TraceDebug(Module(), label, u": ");
  TraceDebug(Module(), u"  Total  ", u" Rx=", counter.current.rx, u", Tx=", counter.current.tx);
  TraceDebug(Module(), u"  NotSent", u" Rx=", delta.rx, u", Tx=", delta.tx);
  TraceDebug(Module(), u"  Prev   ", u" Rx=", previous.rx, u", Tx=", previous.tx);
  TraceDebug(Module(), u"  Report ", u" Rx=", report.rx, u", Tx=", report.tx);
}

// ---- Reports --------------------------------------------------------------------------------

bool BehaviorMgr::HasReport() {
  // Only stored items count; items still pending do not make a report.
  zvthrd::AutoLocker lock(mLock);
  return mStorage->NumItems() > 0;
}

int32_t BehaviorMgr::GetReport(zavo::cl::ReqBehavior& report, int64_t reportTime) {
  // Set before the lock is taken, so a -1005 result leaves both lists null.
  report.measureList.SetNull(true);
  report.eventList.SetNull(true);
  zvthrd::AutoLocker lock(mLock);
  if (!HasReport()) {
    TraceInfo(Module(), u"Behavior report requested when no report is available");
    return -1005;
  }
  // Set before reading and kept even on failure, until BehaviorReportDone clears it.
  mReportOutstanding = true;
  const int32_t result = mStorage->GetData(report, reportTime, mParams->LocalMinusServer());
  // A store that cannot be read is discarded, so the next report can be sent.
  if (result != 0) mStorage->PurgeData();
  return result;
}

void BehaviorMgr::SetMaxItems(int32_t n) {
  zvthrd::AutoLocker lock(mLock);
  // Two is the smallest limit that leaves one item slot besides the slot kept for the limit event.
  constexpr int32_t kMin = 2;
  if (n < kMin) {
    throw zvlang::IllegalArgumentException(BuildLine(u"BehaviorMgr: Cannot set max items to ", n,
                                                     u". Must be ", kMin, u" or more"));
  }
  const int32_t stored = mStorage->NumItems();
  // For example, 5 stored items reject n = 6 and accept n = 7. Pending items are not counted here.
  if (stored + 1 >= n) {
    throw zvlang::IllegalStateException(BuildLine(u"BehaviorMgr: Cannot set max items to ", n,
                                                  u", because there are already ", stored,
                                                  u" items in the report"));
  }
  mMaxItems = n;
}

}  // namespace zvbehave
