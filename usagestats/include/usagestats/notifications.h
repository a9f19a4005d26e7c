// Notifications: the connectivity facts the host hands to the behaviour manager.
//
// Each is a small value: a code, the local time at which the fact was seen (ms since 1970 on
// the local wall clock) and the fact's data. The consumer reads Code() and converts the
// BaseNotif to the class of that code with a static_cast; the code is the only type information.
//
//   notif::CnrChange n(nowMs, 4711);
//   manager->Notify(n);
#pragma once

#include <corekit/sptr.h>
#include <corekit/string.h>
#include <netkinds/bssid.h>
#include <usagestats/traffic.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave::notif {

using zvlang::CZvString;
using zvtypes::Bssid;

// Each notification class fixes one of these codes through its base, and BehaviorMgr::Notify
// switches on it to choose the static_cast. A class carrying the wrong code would therefore be
// read as another class.
struct TCode {
  enum T : int32_t {
    ZAVO_START = 0,
    ZAVO_SHUTDOWN = 1,
    ZAVO_STARTS_CONNECTING = 2,
    AP_START = 3,
    ZAVO_CONNECTING_RESULT = 4,
    TRAFFIC_CELL = 5,
    TRAFFIC_WIFI = 6,
    SYNC_TIME = 7,
    CNR_CHANGE = 8,
    CNU_CHANGE = 9,
    CONNECTED_DEVICES = 10,
    BANDWIDTH = 11,
    WIFI_NETWORK_CONNECTED = 12,
    WIFI_NETWORK_DISCONNECTED = 13,
    ZAVO_VERSION_UPDATE = 14,
    BEHAVIOR_REPORT_DONE = 15,
    ABORT_CURRENT_MEASUREMENT = 16,
    WIFI_OFF = 17,
    CELL_OFF = 18,
    CELL_FOUND = 19,
    WIFI_ON = 20,
    CONNECTED_DEVICE_FILTER = 21,
    ZAVO_PREMIUM_LOGIN_FAILURE = 22,
    ZAVO_PREMIUM_LOGIN_SUCCESS = 23,
  };
};

// The Wi-Fi side when the client starts.
struct TWiFiState {
  // In the manager, OFF zeroes the Wi-Fi counter and every other state takes wifiTraffic as the
  // new base. Only CONNECTING and CONNECTED_IDLE also take initialMode and change the connection
  // state.
  enum T : int32_t {
    WIFI_STATE_OFF = 0,             // no Wi-Fi figures
    WIFI_STATE_ON = 1,              // figures valid, no connection
    WIFI_STATE_CONNECTING = 2,      // connected at start; the manager is connecting
    WIFI_STATE_CONNECTED_IDLE = 3,  // connected at start; the manager stays idle
  };
};

// Valid modes are 0 to 2; the manager refuses any other value.
struct TZavoConnMode {
  // The mode becomes Measurement::sessType. The manager leaves totalConnTm at -1 for mode 1, and
  // sessType 3 marks a measurement that is never stored.
  enum T : int32_t { CONN_MODE_0 = 0, CONN_MODE_1 = 1, CONN_MODE_2 = 2 };
};

// Every value other than CONNECTING_SUCCEEDED counts as a failure.
struct TConnectingResult {
  // In the manager, success moves to CONNECTED and copies the bssid into the measurement, while a
  // failure resets the measurement and returns to IDLE.
  enum T : int32_t { CONNECTING_FAILED = 0, CONNECTING_SUCCEEDED = 1 };
};

class USAGESTATS_EXPORT BaseNotif {
 public:
  // The time stays 0 until Set is called.
  explicit BaseNotif(TCode::T code) : mCode(code) {}
  BaseNotif(TCode::T code, int64_t time) : mCode(code), mLocalTimeMs(time) {}

  TCode::T Code() const { return mCode; }
  int64_t LocalTimeMsSince1970() const { return mLocalTimeMs; }
  // Non-virtual: the subclasses' Set overloads hide it, so through a BaseNotif reference only the
  // time changes.
  void Set(int64_t time) { mLocalTimeMs = time; }

 private:
  TCode::T mCode;
  int64_t mLocalTimeMs = 0;
};

namespace internal {

// A notification whose only data is its time.
template <TCode::T C>
class TimeNotif : public BaseNotif {
 public:
  // The code is a template argument, so each derived alias always carries its own code.
  explicit TimeNotif(int64_t time) : BaseNotif(C, time) {}
};

// A notification carrying one value of type V.
template <TCode::T C, class V>
class ValueNotif : public BaseNotif {
 public:
  // The value is held by value, so the notification keeps no reference to the caller's V.
  ValueNotif(int64_t time, const V& value) : BaseNotif(C, time), mValue(value) {}
  void Set(int64_t time, const V& value) {
    BaseNotif::Set(time);
    mValue = value;
  }

 protected:
  // Protected so that each subclass's named accessor can return it.
  V mValue;
};

// A notification carrying a pair of byte counters.
template <TCode::T C>
class BytesNotif : public BaseNotif {
 public:
  // The counters may be negative. The manager treats negative cell figures as having no figure and
  // clamps negative Wi-Fi figures to 0.
  BytesNotif(int64_t time, int64_t received, int64_t sent)
      : BaseNotif(C, time), mReceived(received), mSent(sent) {}
  void Set(int64_t time, int64_t received, int64_t sent) {
    BaseNotif::Set(time);
    mReceived = received;
    mSent = sent;
  }
  int64_t ReceivedBytes() const { return mReceived; }
  int64_t SentBytes() const { return mSent; }

 private:
  int64_t mReceived;
  int64_t mSent;
};

}  // namespace internal

// The client started. Holds a Bssid of its own: the caller's is copied, never shared.
class USAGESTATS_EXPORT ZavoStart : public BaseNotif {
 public:
  // The manager reads wifiTraffic only when wifiState is not OFF, and cellTraffic only when
  // cellAlreadyConnected is true.
  ZavoStart(int64_t time, TWiFiState::T wifiState, const Traffic& wifiTraffic,
            int64_t wifiConnectedCnr, TZavoConnMode::T initialMode, bool cellAlreadyConnected,
            const Traffic& cellTraffic, const SPtr<Bssid>& bssid);
  ZavoStart(const ZavoStart& other);
  ~ZavoStart();

  void Set(int64_t time, TWiFiState::T wifiState, const Traffic& wifiTraffic,
           int64_t wifiConnectedCnr, TZavoConnMode::T initialMode, bool cellAlreadyConnected,
           const Traffic& cellTraffic, const SPtr<Bssid>& bssid);

  TWiFiState::T WiFiState() const { return mWiFiState; }
  const Traffic& WiFiTraffic() const { return mWiFiTraffic; }
  int64_t WiFiConnectedCnr() const { return mWiFiConnectedCnr; }
  TZavoConnMode::T InitialMode() const { return mInitialMode; }
  bool CellAlreadyConnected() const { return mCellAlreadyConnected; }
  const Traffic& CellTraffic() const { return mCellTraffic; }
  // The manager dereferences it when tracing the start.
  const SPtr<Bssid>& GetBssid() const { return mBssid; }

 private:
  TWiFiState::T mWiFiState;
  Traffic mWiFiTraffic;
  int64_t mWiFiConnectedCnr;
  TZavoConnMode::T mInitialMode;
  bool mCellAlreadyConnected;
  Traffic mCellTraffic;
  SPtr<Bssid> mBssid;
};

// The manager records this time, and the next ZavoStart reports the time since it as the START
// event's duration.
class USAGESTATS_EXPORT ZavoShutdown : public internal::TimeNotif<TCode::ZAVO_SHUTDOWN> {
 public:
  using TimeNotif::TimeNotif;
};

// The manager refuses it with -1066 while connected. The mode must lie between 0 and 2.
class USAGESTATS_EXPORT ZavoStartsConnecting
    : public internal::ValueNotif<TCode::ZAVO_STARTS_CONNECTING, TZavoConnMode::T> {
 public:
  using ValueNotif::ValueNotif;
  TZavoConnMode::T ConnectingMode() const { return mValue; }
};

class USAGESTATS_EXPORT ApStart : public BaseNotif {
 public:
  // wifiTrafficBefore is the cumulative Wi-Fi reading when this access point starts. A value below
  // the manager's last reading in either direction counts as a counter reset.
  ApStart(int64_t time, int64_t cnr, const Traffic& wifiTrafficBefore)
      : BaseNotif(TCode::AP_START, time), mCnr(cnr), mWiFiTrafficBefore(wifiTrafficBefore) {}
  ApStart(const ApStart& other) = default;
  void Set(int64_t time, int64_t cnr, const Traffic& wifiTrafficBefore) {
    BaseNotif::Set(time);
    mCnr = cnr;
    mWiFiTrafficBefore = wifiTrafficBefore;
  }
  int64_t Cnr() const { return mCnr; }
  const Traffic& WiFiTrafficBefore() const { return mWiFiTrafficBefore; }

 private:
  int64_t mCnr;
  Traffic mWiFiTrafficBefore;
};

// The outcome of connecting. Holds a Bssid of its own, zeroed when none was given.
class USAGESTATS_EXPORT ZavoConnectingResult : public BaseNotif {
 public:
  // The manager copies the bssid into the measurement only when the result is a success.
  ZavoConnectingResult(int64_t time, TConnectingResult::T result, const SPtr<Bssid>& bssid);
  ZavoConnectingResult(const ZavoConnectingResult& other);
  ~ZavoConnectingResult();

  void Set(int64_t time, TConnectingResult::T result, const SPtr<Bssid>& bssid);

  TConnectingResult::T Result() const { return mResult; }
  const SPtr<Bssid>& GetBssid() const { return mBssid; }

 private:
  TConnectingResult::T mResult;
  SPtr<Bssid> mBssid;
};

// A cumulative cell reading. If both figures are non-negative and either is below the last
// reading, the manager first synthesises a CellOff.
class USAGESTATS_EXPORT TrafficCell : public internal::BytesNotif<TCode::TRAFFIC_CELL> {
 public:
  using BytesNotif::BytesNotif;
};

// A cumulative Wi-Fi reading. A drop below the last reading makes the manager synthesise a
// WiFiOff, which ends the connection.
class USAGESTATS_EXPORT TrafficWiFi : public internal::BytesNotif<TCode::TRAFFIC_WIFI> {
 public:
  using BytesNotif::BytesNotif;
};

// The clocks at a synchronisation with the server; the notification's own time is local.
class USAGESTATS_EXPORT SyncTime : public BaseNotif {
 public:
  // The manager stores all three clocks and drops the open measurement when the local-minus-GMT or
  // GMT-minus-server gap moves by more than ten minutes.
  SyncTime(int64_t time, int64_t gmtTime, int64_t serverTime)
      : BaseNotif(TCode::SYNC_TIME, time), mGmtTimeMs(gmtTime), mServerTimeMs(serverTime) {}
  void Set(int64_t time, int64_t gmtTime, int64_t serverTime) {
    BaseNotif::Set(time);
    mGmtTimeMs = gmtTime;
    mServerTimeMs = serverTime;
  }
  int64_t GmtTimeMsSince1970() const { return mGmtTimeMs; }
  int64_t ServerTimeMsSince1970() const { return mServerTimeMs; }

 private:
  int64_t mGmtTimeMs;
  int64_t mServerTimeMs;
};

// The manager persists it and writes it into the next concluded measurement.
class USAGESTATS_EXPORT CnrChange : public internal::ValueNotif<TCode::CNR_CHANGE, int64_t> {
 public:
  using ValueNotif::ValueNotif;
  int64_t Cnr() const { return mValue; }
};

// The manager persists it, and it becomes the cnu of the next concluded measurement.
class USAGESTATS_EXPORT CnuChange : public internal::ValueNotif<TCode::CNU_CHANGE, int64_t> {
 public:
  using ValueNotif::ValueNotif;
  int64_t Cnu() const { return mValue; }
};

// Copied to the measurement's connDev. A negative count zeroes the device bitmask when the
// measurement is concluded.
class USAGESTATS_EXPORT ConnectedDevices
    : public internal::ValueNotif<TCode::CONNECTED_DEVICES, int32_t> {
 public:
  using ValueNotif::ValueNotif;
  int32_t NumDevices() const { return mValue; }
};

// Copied unchanged to the open measurement's bw field.
class USAGESTATS_EXPORT Bandwidth : public internal::ValueNotif<TCode::BANDWIDTH, int32_t> {
 public:
  using ValueNotif::ValueNotif;
  int32_t BytesPerSecond() const { return mValue; }
};

// It only flags a Wi-Fi connection, so that a later end of connection is handled.
class USAGESTATS_EXPORT WiFiNetworkConnected
    : public internal::TimeNotif<TCode::WIFI_NETWORK_CONNECTED> {
 public:
  using TimeNotif::TimeNotif;
};

// It ends the connection: bytes are carried over while connecting, and otherwise the measurement
// is concluded.
class USAGESTATS_EXPORT WiFiNetworkDisconnected
    : public internal::TimeNotif<TCode::WIFI_NETWORK_DISCONNECTED> {
 public:
  using TimeNotif::TimeNotif;
};

class USAGESTATS_EXPORT ZavoVersionUpdate
    : public internal::ValueNotif<TCode::ZAVO_VERSION_UPDATE, int64_t> {
 public:
  using ValueNotif::ValueNotif;
  // Stored as clVer of a VERSION_UPDATE event.
  int64_t Version() const { return mValue; }
};

// The host's acknowledgement of the last behaviour report.
class USAGESTATS_EXPORT BehaviorReportDone
    : public internal::ValueNotif<TCode::BEHAVIOR_REPORT_DONE, bool> {
 public:
  using ValueNotif::ValueNotif;
  // True lets the manager purge the store. Either way the items queued during the report are then
  // saved.
  bool Success() const { return mValue; }
};

// The manager only flags the open measurement, which is then dropped when it is next concluded.
class USAGESTATS_EXPORT AbortCurrentMeasurement
    : public internal::TimeNotif<TCode::ABORT_CURRENT_MEASUREMENT> {
 public:
  using TimeNotif::TimeNotif;
};

// The manager concludes the open measurement and zeroes the Wi-Fi counter.
class USAGESTATS_EXPORT WiFiOff : public internal::TimeNotif<TCode::WIFI_OFF> {
 public:
  using TimeNotif::TimeNotif;
};

// The manager keeps the unreported cell bytes for the next measurement and zeroes the cell
// counter.
class USAGESTATS_EXPORT CellOff : public internal::TimeNotif<TCode::CELL_OFF> {
 public:
  using TimeNotif::TimeNotif;
};

class USAGESTATS_EXPORT CellFound : public internal::ValueNotif<TCode::CELL_FOUND, Traffic> {
 public:
  using ValueNotif::ValueNotif;
  CellFound(const CellFound& other) = default;
  // This reading becomes the cell counter's new base, so earlier bytes are not counted against it.
  const Traffic& CellTraffic() const { return mValue; }
};

class USAGESTATS_EXPORT WiFiOn : public internal::ValueNotif<TCode::WIFI_ON, Traffic> {
 public:
  using ValueNotif::ValueNotif;
  WiFiOn(const WiFiOn& other) = default;
  // This reading becomes the Wi-Fi counter's new base.
  const Traffic& WiFiTraffic() const { return mValue; }
};

// A device MAC filter, taken as a signed 8-bit value.
class USAGESTATS_EXPORT ConnectedDeviceFilter
    : public internal::ValueNotif<TCode::CONNECTED_DEVICE_FILTER, char> {
 public:
  using ValueNotif::ValueNotif;
  // The manager sets bit (value & 63) of the measurement's connDevBitmask, so 5 sets bit 5 and -1
  // sets bit 63.
  char DeviceMacFilter() const { return mValue; }
};

class USAGESTATS_EXPORT ZavoPremiumLoginFailure : public BaseNotif {
 public:
  // cnr, spotId and failReason become the fields of a PREMIUM_LOGIN_FAILURE event, and the manager
  // copies the spot id text into a body of its own.
  ZavoPremiumLoginFailure(int64_t time, int64_t cnr, const CZvString& spotId, int32_t failReason)
      : BaseNotif(TCode::ZAVO_PREMIUM_LOGIN_FAILURE, time),
        mCnr(cnr),
        mSpotId(spotId),
        mFailReason(failReason) {}
  ZavoPremiumLoginFailure(const ZavoPremiumLoginFailure& other) = default;
  ~ZavoPremiumLoginFailure() = default;
  void Set(int64_t time, int64_t cnr, const CZvString& spotId, int32_t failReason) {
    BaseNotif::Set(time);
    mCnr = cnr;
    mSpotId = spotId;
    mFailReason = failReason;
  }
  int64_t Cnr() const { return mCnr; }
  // Returned by value, so the caller gets its own string object.
  CZvString SpotId() const { return mSpotId; }
  int32_t FailReason() const { return mFailReason; }

 private:
  int64_t mCnr;
  CZvString mSpotId;
  int32_t mFailReason;
};

class USAGESTATS_EXPORT ZavoPremiumLoginSuccess : public BaseNotif {
 public:
  // cnr and spotId become the fields of a PREMIUM_LOGIN_SUCCESS event.
  ZavoPremiumLoginSuccess(int64_t time, int64_t cnr, const CZvString& spotId)
      : BaseNotif(TCode::ZAVO_PREMIUM_LOGIN_SUCCESS, time), mCnr(cnr), mSpotId(spotId) {}
  ZavoPremiumLoginSuccess(const ZavoPremiumLoginSuccess& other) = default;
  ~ZavoPremiumLoginSuccess() = default;
  void Set(int64_t time, int64_t cnr, const CZvString& spotId) {
    BaseNotif::Set(time);
    mCnr = cnr;
    mSpotId = spotId;
  }
  int64_t Cnr() const { return mCnr; }
  CZvString SpotId() const { return mSpotId; }

 private:
  int64_t mCnr;
  CZvString mSpotId;
};

}  // namespace zvbehave::notif
