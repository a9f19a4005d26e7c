// BehaviorMgr: the state machine behind BehaviorMgrItf.
#pragma once

#include <corekit/sptr.h>
#include <corekit/string.h>
#include <tasking/threads_globals.h>
#include <usagestats/behave_params.h>
#include <usagestats/behavior_mgr.h>
#include <usagestats/event.h>
#include <usagestats/measurement.h>
#include <usagestats/notifications.h>
#include <usagestats/pending_items.h>
#include <usagestats/storage.h>
#include <usagestats/traffic.h>

#include <cstdint>

namespace zvbehave {

// An absolute byte counter as the engine reports it, and the value it had when the bytes up to
// then were accounted for.
struct TrafficCounter {
  // Latest absolute value reported. SetCurrent replaces it and leaves base unchanged.
  Traffic current;
  // The value current had when its bytes were last accounted for; Delta is measured from here.
  Traffic base;

  void SetCurrent(const Traffic& t) { current = t; }
  // After this call Delta is empty until a later SetCurrent brings a different value.
  void Rebase() { base = current; }
  // The subtraction works on a copy of current, so neither field changes. For example, current
  // 1500 and base 1000 give a delta of 500.
  Traffic Delta() const { return Traffic(current).Subtract(base); }
  // Clears both values, so Delta is empty and counting restarts from nothing.
  void Zero() {
    current.Zero();
    base.Zero();
  }
};

// The destructor is private, so an instance cannot live on the stack or be deleted by callers; its
// lifetime ends through Release.
class BehaviorMgr final : public BehaviorMgrItf {
 public:
  // The values of the "zavoState" member.
  enum State : int32_t { IDLE = 0, CONNECTING = 1, CONNECTED = 2 };

  BehaviorMgr() = default;
  BehaviorMgr(const BehaviorMgr&) = delete;
  BehaviorMgr& operator=(const BehaviorMgr&) = delete;

  int AddRef() const override;
  int Release() const override;
  void Notify(const notif::BaseNotif& n) override;
  bool HasReport() override;
  int32_t GetReport(zavo::cl::ReqBehavior& report, int64_t reportTime) override;
  void SetMaxItems(int32_t n) override;

  // 0, or -1002 (lock), -1003 (store), -1070 (parameters).
  int32_t Init(const zvlang::CZvString& dir);

 private:
  ~BehaviorMgr() = default;

  // One private handler for each notification type. Each takes the concrete notification and
  // returns an int32_t status.
  int32_t OnZavoStart(const notif::ZavoStart& n);
  int32_t OnZavoShutdown(const notif::ZavoShutdown& n);
  int32_t OnZavoStartsConnecting(const notif::ZavoStartsConnecting& n);
  int32_t OnApStart(const notif::ApStart& n);
  int32_t OnZavoConnectingResult(const notif::ZavoConnectingResult& n);
  int32_t OnTrafficCell(const notif::TrafficCell& n);
  int32_t OnTrafficWiFi(const notif::TrafficWiFi& n);
  int32_t OnSyncTime(const notif::SyncTime& n);
  int32_t OnCnrChange(const notif::CnrChange& n);
  int32_t OnCnuChange(const notif::CnuChange& n);
  int32_t OnConnectedDevices(const notif::ConnectedDevices& n);
  int32_t OnBandwidth(const notif::Bandwidth& n);
  int32_t OnWiFiNetworkConnected(const notif::WiFiNetworkConnected& n);
  int32_t OnWiFiNetworkDisconnected(const notif::WiFiNetworkDisconnected& n);
  int32_t OnZavoVersionUpdate(const notif::ZavoVersionUpdate& n);
  int32_t OnBehaviorReportDone(const notif::BehaviorReportDone& n);
  int32_t OnAbortCurrentMeasurement(const notif::AbortCurrentMeasurement& n);
  int32_t OnWiFiOff(const notif::WiFiOff& n);
  int32_t OnCellOff(const notif::CellOff& n);
  int32_t OnCellFound(const notif::CellFound& n);
  int32_t OnWiFiOn(const notif::WiFiOn& n);
  int32_t OnConnectedDeviceFilter(const notif::ConnectedDeviceFilter& n);
  int32_t OnZavoPremiumLoginFailure(const notif::ZavoPremiumLoginFailure& n);
  int32_t OnZavoPremiumLoginSuccess(const notif::ZavoPremiumLoginSuccess& n);

  void PrepareEvent(const notif::BaseNotif& n, int32_t recType);
  int32_t StoreEvent(const notif::BaseNotif& n);
  int32_t StoreMeasurement(const notif::BaseNotif& n);
  // Appends one item in a transaction of its own; failures are traced with what.
  template <class Item>
  int32_t StoreInTransaction(const SPtr<Item>& item, const char16_t* what);
  void SavePendingItems();
  int32_t TotalItems() const;
  void HandleEndOfConnection(const notif::BaseNotif& n);
  void ConcludeMeasurement(const notif::BaseNotif& n);
  void RestartMeasurement();
  int32_t SetConnMode(int32_t mode);
  // Static: it judges only the millisecond difference passed in and reads no instance state.
  static bool IsBigTimeChange(int64_t deltaMs);
  static void TraceCounter(const char16_t* label, const TrafficCounter& counter,
                           const Traffic& previous);

  // Mutable so the const AddRef and Release can change it. It starts at 0, so the first AddRef
  // brings it to 1.
  mutable int32_t mRefCount = 0;
  SPtr<Measurement> mMeasurement;
  SPtr<Event> mEvent;
  SPtr<Storage> mStorage;
  bool mReportOutstanding = false;
  SPtr<PendingItems> mPending;
  zvlang::CZvString mDir;
  int64_t mConnectingStartMs = 0;
  int64_t mApStartMs = 0;
  // Cell and Wi-Fi bytes are kept in separate counters, each with its own base, so one can be
  // rebased or zeroed without touching the other.
  TrafficCounter mCellCounter;
  bool mWiFiConnection = false;
  TrafficCounter mWiFiCounter;
  Traffic mWiFiCarryOver;
  bool mIgnoreMeasurement = false;
  bool mFirstAp = false;
  // Holds a State value but is typed int32_t. It starts at IDLE.
  int32_t mState = IDLE;
  SPtr<BehaveParams> mParams;
  bool mStarted = false;
  // Defaults to 1000 until SetMaxItems supplies another limit.
  int32_t mMaxItems = 1000;
  SPtr<zvthrd::CriticalItf> mLock;
};

}  // namespace zvbehave
