/*
 * Builds two notifications, a start record and a connecting-result record, each tagged with its
 * own code through BaseNotif. Each constructor allocates the held Bssid first and then hands every
 * argument to Set, so Set can also refresh an existing notification. Set stamps the time through
 * BaseNotif::Set, then copies the given Bssid or zeroes the held one.
 */
#include <usagestats/notifications.h>

namespace zvbehave::notif {
namespace {

// The notification keeps its own Bssid: a value is copied in, null leaves it zeroed.
void CopyBssid(Bssid& held, const SPtr<Bssid>& given) {
  if (given) {
    held.Copy(given);
  } else {
    held.Zero();
  }
}

}  // namespace

ZavoStart::ZavoStart(int64_t time, TWiFiState::T wifiState, const Traffic& wifiTraffic,
                     int64_t wifiConnectedCnr, TZavoConnMode::T initialMode,
                     bool cellAlreadyConnected, const Traffic& cellTraffic,
                     const SPtr<Bssid>& bssid)
    : BaseNotif(TCode::ZAVO_START), mBssid(Bssid::Create()) {
  // Set must run after mBssid is allocated in the initializer list, because CopyBssid writes
  // through *mBssid.
  Set(time, wifiState, wifiTraffic, wifiConnectedCnr, initialMode, cellAlreadyConnected,
      cellTraffic, bssid);
}

ZavoStart::ZavoStart(const ZavoStart& other) = default;
ZavoStart::~ZavoStart() = default;

void ZavoStart::Set(int64_t time, TWiFiState::T wifiState, const Traffic& wifiTraffic,
                    int64_t wifiConnectedCnr, TZavoConnMode::T initialMode,
                    bool cellAlreadyConnected, const Traffic& cellTraffic,
                    const SPtr<Bssid>& bssid) {
  BaseNotif::Set(time);
  mWiFiState = wifiState;
  mWiFiTraffic = wifiTraffic;
  mWiFiConnectedCnr = wifiConnectedCnr;
  mInitialMode = initialMode;
  mCellAlreadyConnected = cellAlreadyConnected;
  mCellTraffic = cellTraffic;
  CopyBssid(*mBssid, bssid);
}

ZavoConnectingResult::ZavoConnectingResult(int64_t time, TConnectingResult::T result,
                                           const SPtr<Bssid>& bssid)
    : BaseNotif(TCode::ZAVO_CONNECTING_RESULT), mBssid(Bssid::Create()) {
  Set(time, result, bssid);
}

ZavoConnectingResult::ZavoConnectingResult(const ZavoConnectingResult& other) = default;
ZavoConnectingResult::~ZavoConnectingResult() = default;

void ZavoConnectingResult::Set(int64_t time, TConnectingResult::T result,
                               const SPtr<Bssid>& bssid) {
  BaseNotif::Set(time);
  mResult = result;
  // A null bssid zeroes the held value instead of keeping the one from an earlier Set.
  CopyBssid(*mBssid, bssid);
}

}  // namespace zvbehave::notif
