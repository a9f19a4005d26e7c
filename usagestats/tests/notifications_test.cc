/*
 * Checks the notification classes: each reports its own TCode and the local time it was built
 * with, and constructors and Set store every field. Bssid handling is tested on its own. ZavoStart
 * keeps a copy of the caller's Bssid, and copies of the notification share that copy.
 * ZavoConnectingResult holds a zeroed Bssid when given a null one.
 */
#include <usagestats/notifications.h>

#include <gtest/gtest.h>

#include <cstring>

namespace zvbehave::notif {
namespace {

// The literal has 7 chars because of its terminating null; only the first 6 become the address.
SPtr<Bssid> MakeBssid(const char (&bytes)[7]) {
  SPtr<Bssid> b = Bssid::Create();
  b->Set(bytes, 6);
  return b;
}

TEST(NotificationsTest, EachClassCarriesItsOwnCode) {
  const SPtr<Bssid> none;
  // Case holds references, so the notifications are named locals that outlive the loop below.
  struct Case {
    const BaseNotif& n;
    TCode::T code;
  };
  // The notifications get times 1 to 24 in the same order as the cases list.
  const ZavoStart start(1, TWiFiState::WIFI_STATE_ON, Traffic(), 0, TZavoConnMode::CONN_MODE_0,
                        false, Traffic(), none);
  const ZavoShutdown shutdown(2);
  const ZavoStartsConnecting connecting(3, TZavoConnMode::CONN_MODE_1);
  const ApStart ap(4, 5, Traffic());
  const ZavoConnectingResult result(5, TConnectingResult::CONNECTING_SUCCEEDED, none);
  const TrafficCell cell(6, 1, 2);
  const TrafficWiFi wifi(7, 1, 2);
  const SyncTime sync(8, 1, 2);
  const CnrChange cnr(9, 1);
  const CnuChange cnu(10, 1);
  const ConnectedDevices devices(11, 1);
  const Bandwidth bw(12, 1);
  const WiFiNetworkConnected netUp(13);
  const WiFiNetworkDisconnected netDown(14);
  const ZavoVersionUpdate update(15, 1);
  const BehaviorReportDone done(16, true);
  const AbortCurrentMeasurement abort(17);
  const WiFiOff wifiOff(18);
  const CellOff cellOff(19);
  const CellFound cellFound(20, Traffic());
  const WiFiOn wifiOn(21, Traffic());
  const ConnectedDeviceFilter filter(22, 3);
  const ZavoPremiumLoginFailure failure(23, 1, u"spot", 2);
  const ZavoPremiumLoginSuccess success(24, 1, u"spot");
  const Case cases[] = {
      {start, TCode::ZAVO_START},
      {shutdown, TCode::ZAVO_SHUTDOWN},
      {connecting, TCode::ZAVO_STARTS_CONNECTING},
      {ap, TCode::AP_START},
      {result, TCode::ZAVO_CONNECTING_RESULT},
      {cell, TCode::TRAFFIC_CELL},
      {wifi, TCode::TRAFFIC_WIFI},
      {sync, TCode::SYNC_TIME},
      {cnr, TCode::CNR_CHANGE},
      {cnu, TCode::CNU_CHANGE},
      {devices, TCode::CONNECTED_DEVICES},
      {bw, TCode::BANDWIDTH},
      {netUp, TCode::WIFI_NETWORK_CONNECTED},
      {netDown, TCode::WIFI_NETWORK_DISCONNECTED},
      {update, TCode::ZAVO_VERSION_UPDATE},
      {done, TCode::BEHAVIOR_REPORT_DONE},
      {abort, TCode::ABORT_CURRENT_MEASUREMENT},
      {wifiOff, TCode::WIFI_OFF},
      {cellOff, TCode::CELL_OFF},
      {cellFound, TCode::CELL_FOUND},
      {wifiOn, TCode::WIFI_ON},
      {filter, TCode::CONNECTED_DEVICE_FILTER},
      {failure, TCode::ZAVO_PREMIUM_LOGIN_FAILURE},
      {success, TCode::ZAVO_PREMIUM_LOGIN_SUCCESS},
  };
  // The k-th case, counting from 1, must have time k and code k - 1. So the list must follow
  // TCode's order from 0: ZavoStart has time 1 and code 0.
  int64_t time = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.n.Code(), c.code);
    EXPECT_EQ(c.n.Code(), static_cast<TCode::T>(time - 1));
    EXPECT_EQ(c.n.LocalTimeMsSince1970(), time++);
  }
}

TEST(NotificationsTest, ZavoStartKeepsItsOwnCopyOfTheBssid) {
  SPtr<Bssid> given = MakeBssid("\x01\x02\x03\x04\x05\x06");
  ZavoStart n(10, TWiFiState::WIFI_STATE_CONNECTING, Traffic(1, 2), 77,
              TZavoConnMode::CONN_MODE_2, true, Traffic(3, 4), given);
  // n still holds 01 to 06 after the caller's Bssid is zeroed, which shows the copy was made at
  // construction.
  given->Zero();
  ASSERT_FALSE(n.GetBssid() == given);
  EXPECT_EQ(std::memcmp(n.GetBssid()->Value(), "\x01\x02\x03\x04\x05\x06", 6), 0);
  EXPECT_EQ(n.WiFiState(), TWiFiState::WIFI_STATE_CONNECTING);
  EXPECT_TRUE(n.WiFiTraffic().equals(Traffic(1, 2)));
  EXPECT_EQ(n.WiFiConnectedCnr(), 77);
  EXPECT_EQ(n.InitialMode(), TZavoConnMode::CONN_MODE_2);
  EXPECT_TRUE(n.CellAlreadyConnected());
  EXPECT_TRUE(n.CellTraffic().equals(Traffic(3, 4)));

  // A copy shares the held Bssid; neither shares the caller's.
  ZavoStart copy(n);
  // The copy constructor shares the held Bssid object instead of copying it again.
  EXPECT_TRUE(copy.GetBssid() == n.GetBssid());
  EXPECT_EQ(copy.WiFiConnectedCnr(), 77);
}

TEST(NotificationsTest, ConnectingResultWithoutBssidHoldsAZeroedOne) {
  // A null Bssid is replaced by a non-null one of six zero bytes.
  ZavoConnectingResult n(5, TConnectingResult::CONNECTING_FAILED, SPtr<Bssid>());
  ASSERT_TRUE(n.GetBssid());
  EXPECT_EQ(std::memcmp(n.GetBssid()->Value(), "\0\0\0\0\0\0", 6), 0);

  n.Set(6, TConnectingResult::CONNECTING_SUCCEEDED, MakeBssid("\xAA\xBB\xCC\xDD\xEE\xFF"));
  EXPECT_EQ(n.Result(), TConnectingResult::CONNECTING_SUCCEEDED);
  EXPECT_EQ(std::memcmp(n.GetBssid()->Value(), "\xAA\xBB\xCC\xDD\xEE\xFF", 6), 0);
  // Set with a null Bssid gives zeros again; the earlier AA to FF value is not kept.
  n.Set(7, TConnectingResult::CONNECTING_SUCCEEDED, SPtr<Bssid>());
  EXPECT_EQ(std::memcmp(n.GetBssid()->Value(), "\0\0\0\0\0\0", 6), 0);
}

TEST(NotificationsTest, SetOverwritesEveryField) {
  ZavoPremiumLoginFailure failure(1, 2, u"a", 3);
  failure.Set(4, 5, u"b", 6);
  EXPECT_EQ(failure.LocalTimeMsSince1970(), 4);
  EXPECT_EQ(failure.Cnr(), 5);
  EXPECT_TRUE(failure.SpotId().equals(u"b"));
  EXPECT_EQ(failure.FailReason(), 6);

  TrafficWiFi wifi(1, 2, 3);
  wifi.Set(4, -5, 6);
  EXPECT_EQ(wifi.LocalTimeMsSince1970(), 4);
  // A negative byte count is stored as given.
  EXPECT_EQ(wifi.ReceivedBytes(), -5);
  EXPECT_EQ(wifi.SentBytes(), 6);

  ConnectedDeviceFilter filter(1, 2);
  // A char of -1 must come back from DeviceMacFilter as -1.
  filter.Set(3, static_cast<char>(-1));
  EXPECT_EQ(filter.DeviceMacFilter(), -1);

  ApStart ap(1, 2, Traffic(3, 4));
  ap.Set(5, 6, Traffic(7, 8));
  EXPECT_EQ(ap.Cnr(), 6);
  EXPECT_TRUE(ap.WiFiTrafficBefore().equals(Traffic(7, 8)));
}

}  // namespace
}  // namespace zvbehave::notif
