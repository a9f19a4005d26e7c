/*
 * Gives the recording behaviour manager its bodies and the one-line text each notification is
 * written down as. Describe switches on the notification's code, casts to the class that code
 * names and writes the class name with its fields; codes without a case become "code N". Notify,
 * HasReport and GetReport each count themselves in with an Inside guard, so mostInside keeps the
 * largest number of threads seen inside at once. Notify appends the text and the notification's
 * local time under the mutex that Notes, Times and Clear also take, so both lists grow and empty
 * together.
 */
#include "recording_manager.h"

#include <corekit/throwable.h>
#include <oslayer/zavo_string.h>

#include <sstream>

namespace hostbridge_testing {
namespace {

using namespace zvbehave::notif;

// Converts the UTF-16 contents of a zvlang string to UTF-8 by way of CZavoString; the length comes
// from the string, so no terminator is needed.
std::string Utf8(const zvlang::CZvString& s) {
  return CZavoString(std::u16string_view(s.Ptr(), static_cast<size_t>(s.length()))).ToUtf8();
}

// Received and sent counts joined by a slash, e.g. rx=100 and tx=200 give "100/200".
std::string TrafficText(const zvbehave::Traffic& t) {
  return std::to_string(t.rx) + "/" + std::to_string(t.tx);
}

// A null BSSID is written as "null" instead of being dereferenced.
std::string BssidText(const SPtr<zvtypes::Bssid>& b) {
  return b ? Utf8(b->toString()) : std::string("null");
}

// Counts the threads inside an operation.
class Inside {
 public:
  // Raises the inside count, then raises most to that count if it is higher. compare_exchange_weak
  // reloads seen on each failure, so the loop ends once most holds at least now: with now=2 and
  // another thread having stored 3, one failed exchange sets seen=3 and the loop stops.
  Inside(std::atomic<int>& inside, std::atomic<int>& most) : mInside(inside) {
    const int now = ++mInside;
    int seen = most;
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
  }
  // Lowered when the guard leaves scope, also when the guarded operation throws.
  ~Inside() { --mInside; }

 private:
  // Refers to the manager's counter, so a guard must not outlive its manager.
  std::atomic<int>& mInside;
};

}  // namespace

// Each case downcasts with static_cast and no check, so it relies on Code() naming the concrete
// class of the notification.
std::string Describe(const BaseNotif& n) {
  std::ostringstream out;
  switch (n.Code()) {
    case TCode::ZAVO_START: {
      const auto& s = static_cast<const ZavoStart&>(n);
      out << "ZavoStart state=" << s.WiFiState() << " wifi=" << TrafficText(s.WiFiTraffic())
          << " cnr=" << s.WiFiConnectedCnr() << " mode=" << s.InitialMode()
          << " cellOn=" << s.CellAlreadyConnected() << " cell=" << TrafficText(s.CellTraffic())
          << " bssid=" << BssidText(s.GetBssid());
      break;
    }
    case TCode::ZAVO_SHUTDOWN:
      out << "ZavoShutdown";
      break;
    case TCode::ZAVO_STARTS_CONNECTING:
      out << "ZavoStartsConnecting mode="
          << static_cast<const ZavoStartsConnecting&>(n).ConnectingMode();
      break;
    case TCode::AP_START: {
      const auto& a = static_cast<const ApStart&>(n);
      out << "ApStart cnr=" << a.Cnr() << " wifi=" << TrafficText(a.WiFiTrafficBefore());
      break;
    }
    case TCode::ZAVO_CONNECTING_RESULT: {
      const auto& r = static_cast<const ZavoConnectingResult&>(n);
      out << "ZavoConnectingResult result=" << r.Result() << " bssid=" << BssidText(r.GetBssid());
      break;
    }
    case TCode::TRAFFIC_CELL: {
      const auto& t = static_cast<const TrafficCell&>(n);
      out << "TrafficCell " << t.ReceivedBytes() << "/" << t.SentBytes();
      break;
    }
    case TCode::TRAFFIC_WIFI: {
      const auto& t = static_cast<const TrafficWiFi&>(n);
      out << "TrafficWiFi " << t.ReceivedBytes() << "/" << t.SentBytes();
      break;
    }
    case TCode::SYNC_TIME:
      out << "SyncTime server=" << static_cast<const SyncTime&>(n).ServerTimeMsSince1970();
      break;
    case TCode::CNR_CHANGE:
      out << "CnrChange " << static_cast<const CnrChange&>(n).Cnr();
      break;
    case TCode::CNU_CHANGE:
      out << "CnuChange " << static_cast<const CnuChange&>(n).Cnu();
      break;
    case TCode::CONNECTED_DEVICES:
      out << "ConnectedDevices " << static_cast<const ConnectedDevices&>(n).NumDevices();
      break;
    case TCode::BANDWIDTH:
      out << "Bandwidth " << static_cast<const Bandwidth&>(n).BytesPerSecond();
      break;
    case TCode::WIFI_NETWORK_DISCONNECTED:
      out << "WiFiNetworkDisconnected";
      break;
    case TCode::ZAVO_VERSION_UPDATE:
      out << "ZavoVersionUpdate " << static_cast<const ZavoVersionUpdate&>(n).Version();
      break;
    case TCode::BEHAVIOR_REPORT_DONE:
      out << "BehaviorReportDone " << static_cast<const BehaviorReportDone&>(n).Success();
      break;
    case TCode::ABORT_CURRENT_MEASUREMENT:
      out << "AbortCurrentMeasurement";
      break;
    case TCode::CONNECTED_DEVICE_FILTER:
      // The filter is narrowed to signed char and widened to int so it prints as a number, not a
      // character; a value of 255 prints as -1.
      out << "ConnectedDeviceFilter "
          << int{static_cast<signed char>(
                 static_cast<const ConnectedDeviceFilter&>(n).DeviceMacFilter())};
      break;
    case TCode::ZAVO_PREMIUM_LOGIN_FAILURE: {
      const auto& p = static_cast<const ZavoPremiumLoginFailure&>(n);
      out << "ZavoPremiumLoginFailure cnr=" << p.Cnr() << " spot=" << Utf8(p.SpotId())
          << " reason=" << p.FailReason();
      break;
    }
    case TCode::ZAVO_PREMIUM_LOGIN_SUCCESS: {
      const auto& p = static_cast<const ZavoPremiumLoginSuccess&>(n);
      out << "ZavoPremiumLoginSuccess cnr=" << p.Cnr() << " spot=" << Utf8(p.SpotId());
      break;
    }
    // Codes without a case still leave one note, so the number of notes matches the number of
    // notifications.
    default:
      out << "code " << n.Code();
  }
  return out.str();
}

void RecordingManager::Notify(const BaseNotif& n) {
  // Counted before the throw check, so a refused call still counts as inside.
  Inside inside(mInside, mostInside);
  // Thrown before anything is recorded, so a refused notification leaves neither a note nor a
  // time.
  if (throwOnNotify) throw zvlang::RuntimeException(zvlang::CZvString(u"refused"));
  // Only SyncTime changes lastGmt; it is atomic, so it is written outside the lock.
  if (n.Code() == TCode::SYNC_TIME) lastGmt = static_cast<const SyncTime&>(n).GmtTimeMsSince1970();
  // Both pushes happen under one lock, keeping each note paired with its time at the same index.
  std::lock_guard<std::mutex> guard(mMutex);
  mNotes.push_back(Describe(n));
  mTimes.push_back(n.LocalTimeMsSince1970());
}

bool RecordingManager::HasReport() {
  Inside inside(mInside, mostInside);
  // A refusal throws before hasReport is read; with no refusal the answer is whatever hasReport
  // holds, false by default.
  if (throwOnReport) throw zvlang::RuntimeException(zvlang::CZvString(u"refused"));
  return hasReport;
}

// The report and its time are ignored; the result is reportResult, 0 by default.
int32_t RecordingManager::GetReport(zavo::cl::ReqBehavior&, int64_t) {
  Inside inside(mInside, mostInside);
  return reportResult;
}

void RecordingManager::SetMaxItems(int32_t n) {
  // A refusal throws IllegalArgumentException and keeps the previous maxItems; this call is not
  // counted by an Inside guard.
  if (refuseMaxItems) throw zvlang::IllegalArgumentException(zvlang::CZvString(u"refused"));
  maxItems = n;
}

// Returns a copy taken under the lock, so a caller can read it while notifications keep arriving.
std::vector<std::string> RecordingManager::Notes() const {
  std::lock_guard<std::mutex> guard(mMutex);
  return mNotes;
}

std::vector<int64_t> RecordingManager::Times() const {
  std::lock_guard<std::mutex> guard(mMutex);
  return mTimes;
}

// Empties both lists together; mostInside and lastGmt keep their values.
void RecordingManager::Clear() {
  std::lock_guard<std::mutex> guard(mMutex);
  mNotes.clear();
  mTimes.clear();
}

}  // namespace hostbridge_testing
