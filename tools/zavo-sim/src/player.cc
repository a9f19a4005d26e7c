/*
 * Plays the steps of one part of a scenario through the CCrossPlatform facade. For each step it
 * sets the simulated clock to the day's start plus the step's time, captures the trace lines of
 * the call, and prints the notifications and remarks that EffectOf reads from them. A report step
 * asks the facade for its behaviour report, encodes it as a msgcodec request, posts it, judges the
 * reply, acknowledges it with BehaviorReportDone and then checks what the store still holds. The
 * network class root points at a fake eth0 below the run folder, whose carrier the lan step
 * switches. The facade is obtained at the part's first step and terminated at the end, and
 * PlayPart returns the outcome of the part's last report, or kNone if it had none.
 */
#include "player.h"

#include <hostbridge/cross_platform.h>
#include <msgcodec/msgcodec.h>
#include <oslayer/settings_store.h>
#include <oslayer/time_man.h>
#include <sharedbase/logger.h>
#include <sharedbase/mac_addr.h>
#include <statestore/client_prefs.h>
#include <statestore/runtime_database.h>
#include <statestore/topology.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "report_table.h"

namespace zavosim {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIndent = "           ";
// The statistics manager's trace unit and the HostBridge logger's (UsageStats' own lines).
constexpr int32_t kUnitStatisticsManager = 407;
constexpr int32_t kUnitLogger = 403;

// The statistics manager traces each notification it builds with these message numbers.
const std::map<int32_t, const char*>& NotificationOfTrace() {
  // Built once, on first use; the keys are message numbers traced by unit kUnitStatisticsManager.
  static const std::map<int32_t, const char*> names = {
      {1274, "SyncTime"},
      {1278, "CnrChange"},
      {1282, "CnuChange"},
      {1286, "ConnectedDevices"},
      {1290, "ConnectedDeviceFilter"},
      {1294, "Bandwidth"},
      {1298, "BehaviorReportDone"},
      {1302, "ZavoPremiumLoginFailure"},
      {1306, "ZavoPremiumLoginSuccess"},
      {1314, "ZavoStart"},
      {1319, "ZavoShutdown"},
      {1323, "ZavoStartsConnecting"},
      {1327, "ApStart"},
      {1331, "ZavoConnectingResult"},
      {1336, "TrafficWiFi"},
      {1340, "TrafficCell"},
      {1344, "WiFiNetworkDisconnected"},
      {1348, "ZavoVersionUpdate"},
      {1352, "AbortCurrentMeasurement"},
  };
  return names;
}

// What the facade made of one call, from its trace lines: the notifications it delivered, and
// the behaviour manager's own remarks.
struct Effect {
  // Notification names in trace order, joined with ", ".
  std::string notifications;
  std::vector<std::string> notes;
};

// A notification waits in pending until the next line settles it: a statistics-manager warning
// marks it dropped, while another notification or the end of the lines delivers it. Example:
// SyncTime traced, then a warning, gives "SyncTime dropped (the facade has not started)". Other
// unit-407 lines below error level are ignored, as are the logger's debug lines.
Effect EffectOf(const std::vector<SLogLine>& lines) {
  Effect effect;
  std::string pending;  // a notification whose delivery is not yet known to have been dropped
  auto flush = [&] {
    if (pending.empty()) return;
    effect.notifications += (effect.notifications.empty() ? "" : ", ") + pending;
    pending.clear();
  };
  for (const SLogLine& line : lines) {
    if (line.unit == kUnitStatisticsManager) {
      const auto name = NotificationOfTrace().find(line.message);
      if (name != NotificationOfTrace().end()) {
        flush();
        pending = name->second;
      } else if (line.level == LTDL_WARNING && !pending.empty()) {
        pending += " dropped (the facade has not started)";
        flush();
      } else if (line.level == LTDL_ERROR) {
        effect.notes.push_back("facade error " + std::to_string(line.message) + " " +
                               line.fields.ToUtf8());
      }
    } else if (line.unit == kUnitLogger && line.level != LTDL_DEBUG) {
      std::string text = line.fields.ToUtf8();
      // A trailing '|' is removed before the line is shown.
      if (!text.empty() && text.back() == '|') text.pop_back();
      // Every traffic report is traced at information level; only remarks are shown.
      if (text.rfind("TrafficWiFi notification", 0) == 0) continue;
      effect.notes.push_back("statistics: " + text);
    }
  }
  flush();
  return effect;
}

// Built from the raw bytes of the parsed address.
CMacAddr MacAddr(const Mac& mac) { return CMacAddr(mac.data()); }

// Empty when the step has no ap argument; the facade then gets a null pointer.
std::optional<SAPInfo> ApOf(const Step& step) {
  const auto& ap = step.Ap("ap");
  if (!ap) return std::nullopt;
  return SAPInfo(ap->cnr, MacAddr(ap->mac), ap->adHoc);
}

// The value of the latest step of the kind before index, or 0.
int64_t Latest(const Scenario& scenario, size_t index, Op op) {
  // Counting down with i-- > 0 runs from index - 1 to 0 without the unsigned index wrapping, and
  // it searches the steps of every part. Example: cnr 5 at step 2, cnr 7 at step 4 and a report at
  // step 6 give 7.
  for (size_t i = index; i-- > 0;) {
    if (scenario.steps[i].op == op) return scenario.steps[i].Int("id");
  }
  return 0;
}

// The report, its call, its road and the acknowledgement. Returns how it ended.
Outcome Report(CCrossPlatform& facade, const Scenario& scenario, size_t index,
               const RunOptions& options, std::ostream& out) {
  const Step& step = scenario.steps[index];
  zavo::cl::ReqBehavior report;
  report.reqID = step.reportId;
  // The cnu id is cut to 32 bits for the header.
  report.header.cnu = static_cast<int32_t>(Latest(scenario, index, Op::kCnu));
  report.header.cnr = Latest(scenario, index, Op::kCnr);
  // Sessions count from 1, so part 0 is session 1.
  report.header.session = step.part + 1;
  // With an empty store nothing is sent and nothing is acknowledged.
  if (!facade.GetStatisticsReport(report)) {
    out << kIndent << "nothing to report: the store is empty\n";
    return Outcome::kNothing;
  }
  // Counted before the acknowledgement, for the failure line.
  const int items = report.measureList.Count() + report.eventList.Count();
  PrintReport(out, report);

  CZavoOutput call(256 * 1024);
  const int rc = MsgCodecBuildRequest(kMethod, static_cast<uint32_t>(std::strlen(kMethod)),
                                      report, call);
  Verdict verdict;
  // A codec failure sends nothing; the verdict carries the codec's return code.
  if (rc != HES_OK) {
    verdict.line = "cannot write the call (" + std::to_string(rc) + ")";
  } else {
    out << kIndent << "call: " << call.DataSize() << " bytes, " << kMethod << " #"
        << step.reportId << ", POST to " << options.serverText << "\n";
    if (!options.outFile.empty()) {
      // Appends, so the reports of all parts follow one another in the file that main emptied at
      // the start.
      std::ofstream file(options.outFile, std::ios::binary | std::ios::app);
      file.write(call.Data(), call.DataSize());
      if (!file) out << kIndent << "warning: cannot write the call to " << options.outFile << "\n";
    }
    // Flushed so that the call line shows before the wait for the server, which can last up to
    // timeoutSeconds.
    out.flush();
    const PostResult posted =
        Post(options.server, std::string_view(call.Data(), call.DataSize()), options.timeoutSeconds);
    // A post with no answer fails with the transport's reason; an answered one is judged on its
    // status and body.
    verdict = posted.answered ? JudgeReply(posted.status, posted.body)
                              : Verdict{false, posted.failure};
  }
  // Each report handed out is acknowledged once, whether it succeeded or failed; as the lines
  // below say, a failure leaves its items in the store.
  facade.BehaviorReportDone(verdict.success);
  if (verdict.success) {
    out << kIndent << "report #" << step.reportId << " " << verdict.line
        << "; acknowledged as a success\n";
  } else {
    out << kIndent << "report #" << step.reportId << " failed: " << verdict.line
        << "; acknowledged as a failure, its " << items << " items stay for the next report\n";
  }

  // What the store holds now; asking marks a report outstanding, so it is acknowledged as
  // not sent, which keeps every item.
  zavo::cl::ReqBehavior check;
  if (facade.GetStatisticsReport(check)) {
    const int left = check.measureList.Count() + check.eventList.Count();
    facade.BehaviorReportDone(false);
    out << kIndent << "store afterwards: " << left << (left == 1 ? " item" : " items")
        << " for the next report\n";
  } else {
    out << kIndent << "store afterwards: empty\n";
  }
  return verdict.success ? Outcome::kSuccess : Outcome::kFailed;
}

// The step as written, without its time.
std::string CallText(const Step& step) {
  if (step.line == 0) return step.text + " (added at the end)";
  // Drops the first word, which is the time, and the blanks after it: "<time> wifi rx=10" gives
  // "wifi rx=10". A text with nothing after its first word is kept whole.
  const size_t blank = step.text.find_first_of(" \t");
  const size_t start = step.text.find_first_not_of(" \t", blank);
  return start == std::string::npos ? step.text : step.text.substr(start);
}

}  // namespace

// Hours wrap at 24 and whole days become a prefix: 90061000 ms is 90061 s, shown as "1d 01:01:01".
std::string StepClock(int64_t timeMs) {
  const int64_t seconds = timeMs / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                static_cast<long long>(seconds / 3600 % 24),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  const int64_t days = seconds / 86400;
  return days > 0 ? std::to_string(days) + "d " + text : text;
}

// Lays out an eth0 in the shape of Linux's /sys/class/net, where type 1 is Ethernet; the carrier
// starts at "0", so the wire is down until a lan step.
void PrepareNetwork(const std::string& runDir) {
  const fs::path eth = fs::path(runDir) / "net" / "eth0";
  fs::create_directories(eth / "device");
  std::ofstream(eth / "type") << "1\n";
  SetLan(runDir, false);
}

void SetLan(const std::string& runDir, bool up) {
  // Rewrites the carrier file: "1" means up, "0" means down.
  std::ofstream(fs::path(runDir) / "net" / "eth0" / "carrier") << (up ? "1\n" : "0\n");
}

Outcome PlayPart(const Scenario& scenario, int part, const RunOptions& options,
                 std::ostream& out) {
  // The machine's own interfaces are never looked at.
  CRuntimeDatabase::GetInstance().SetNetClassRoot(
      CZavoString::FromUtf8((fs::path(options.runDir) / "net").string()));
  // Information lines tell which notifications each call became.
  CLogger& logger = CLogger::GetInstance();
  logger.SetEnabled(true);
  // Only the low 16 bits hold the level. A setting that would hide information lines is lowered to
  // LTDL_INFO, and any other setting is kept; for example, warning becomes info.
  const int32_t level = logger.GetLogLevel() & 0xFFFF;
  if (level == LTDL_ERROR || level == LTDL_WARNING) logger.SetLogLevel(LTDL_INFO);

  Outcome outcome = Outcome::kNone;
  CCrossPlatform* facade = nullptr;
  // The whole scenario is walked with global indexes, so Report and Latest also see the steps of
  // earlier parts.
  for (size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    if (step.part != part) continue;
    // The clock is set before the facade is obtained, so even the part's first call runs at its
    // step's time.
    NTimeMan::SetSimulatedGmtMilliSec(options.dayStartGmtMs + step.timeMs);
    // Collects the lines traced during this step, which EffectOf reads below.
    CLogCapture capture;
    // Obtained at this part's first step only; a part with no steps never touches the facade.
    if (!facade) facade = &CCrossPlatform::GetInstance();
    CCrossPlatform& f = *facade;
    out << StepClock(step.timeMs) << "  " << CallText(step);
    std::optional<SAPInfo> ap = step.args.count("ap") ? ApOf(step) : std::optional<SAPInfo>();
    SAPInfo* apPointer = ap ? &*ap : nullptr;
    switch (step.op) {
      case Op::kWifi:
        // A mode of 0 is passed as true.
        f.WiFiEvent(step.Int("rx"), step.Int("tx"), step.Int("cell-rx"), step.Int("cell-tx"),
                    step.Int("mode") == 0, step.Flag("connected"), apPointer);
        break;
      case Op::kInternet:
        f.InternetEvent(step.Int("rx"), step.Int("tx"), apPointer);
        break;
      case Op::kDisconnect:
        f.DisconnectEvent(step.Int("rx"), step.Int("tx"), step.Int("cell-rx"),
                          step.Int("cell-tx"), apPointer, step.Flag("shutdown"));
        break;
      case Op::kSyncTime:
        // Any offset may be written: the server's clock wraps rather than overflows.
        f.SyncTime(static_cast<int64_t>(static_cast<uint64_t>(options.dayStartGmtMs + step.timeMs) +
                                        static_cast<uint64_t>(step.Int("offset"))));
        break;
      case Op::kCnr:
        f.CnrChange(step.Int("id"));
        break;
      case Op::kCnu:
        f.CnuChange(step.Int("id"));
        break;
      case Op::kDevices:
        f.ConnectedDevices(static_cast<int>(step.Int("count")));
        break;
      case Op::kDeviceFilter:
        f.ConnectedDeviceFilter(MacAddr(step.MacArg("mac")));
        break;
      case Op::kBandwidth:
        f.Bandwidth(static_cast<int>(step.Int("bps")));
        break;
      case Op::kPremiumFailure:
        f.PremiumLoginFailure(step.Int("cnr"), CZavoString::FromUtf8(step.Text("spot")),
                              static_cast<int>(step.Int("reason")));
        break;
      case Op::kPremiumSuccess:
        f.PremiumLoginSuccess(step.Int("cnr"), CZavoString::FromUtf8(step.Text("spot")));
        break;
      case Op::kLan:
        SetLan(options.runDir, step.Flag("state"));
        out << "  -> the wired interface is " << (step.Flag("state") ? "up" : "down") << "\n";
        // The lan, update, restart and report steps are not facade events, so continue skips the
        // effect lines below; a report prints its own.
        continue;
      case Op::kUpdate:
        // The next start finds another version recorded than its own.
        NSettingsStore::WriteValue(CClientPrefs::SETTINGS_KEY, u"LastVersion", u"0.0.0.0");
        out << "  -> the next start comes after an update\n";
        continue;
      case Op::kRestart:
        out << "  -> a new facade in process " << ::getpid() << "\n";
        continue;
      case Op::kReport:
        out << "\n";
        // Each report step overwrites outcome, so the part returns the outcome of its last report.
        outcome = Report(f, scenario, i, options, out);
        continue;
    }
    const Effect effect = EffectOf(capture.Lines());
    // Prints "nothing" when the call led to no notification.
    out << "  -> " << (effect.notifications.empty() ? "nothing" : effect.notifications) << "\n";
    for (const std::string& note : effect.notes) out << kIndent << note << "\n";
  }
  // Terminated only when this part obtained the facade.
  if (facade) facade->Terminate();
  out.flush();
  return outcome;
}

}  // namespace zavosim
