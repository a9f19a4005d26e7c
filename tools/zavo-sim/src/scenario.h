// Scenario: the steps zavo-sim plays, read from a scenario file and checked as a whole before
// anything runs.
//
//   # comment
//   08:00:00 wifi rx=0 tx=0 mode=0 connected=1 ap=4711/00-11-22-33-44-C5
//   +60      internet rx=1200 tx=300 ap=4711/00-11-22-33-44-C5
//   09:00:00 report
//
// A line is a time (HH:MM:SS of the simulated day, or +SECONDS after the previous step), then a
// facade call or a directive, then its arguments as name=value in a fixed order (any may be
// left out and takes its default). The format is described in docs/zavo-sim.md.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavosim {

enum class Op {
  kWifi,
  kInternet,
  kDisconnect,
  kSyncTime,
  kCnr,
  kCnu,
  kDevices,
  kDeviceFilter,
  kBandwidth,
  kPremiumFailure,
  kPremiumSuccess,
  kLan,
  kUpdate,
  kReport,
  kRestart,
};

using Mac = std::array<uint8_t, 6>;

struct AccessPoint {
  int64_t cnr = 0;
  Mac mac{};
  bool adHoc = false;
  bool operator==(const AccessPoint&) const = default;
};

// An argument's value: a number (counters, flags, ids), an access point, a MAC or a text.
using ArgValue = std::variant<int64_t, std::optional<AccessPoint>, Mac, std::string>;

struct Step {
  int line = 0;       // 1-based line of the file; 0 for the report added at the end
  std::string text;   // the line as written, without surrounding blanks
  int64_t timeMs = 0; // ms after the simulated day's midnight (past 24 h with "+" times)
  Op op = Op::kReport;
  std::map<std::string, ArgValue> args;  // every argument of the operation, defaults included
  int part = 0;       // which facade (process) plays it: restart starts the next part
  int reportId = 0;   // 1, 2, ... for report steps: the request id of the call

  int64_t Int(const std::string& name) const { return std::get<int64_t>(args.at(name)); }
  bool Flag(const std::string& name) const { return Int(name) != 0; }
  const std::optional<AccessPoint>& Ap(const std::string& name) const {
    return std::get<std::optional<AccessPoint>>(args.at(name));
  }
  const Mac& MacArg(const std::string& name) const { return std::get<Mac>(args.at(name)); }
  const std::string& Text(const std::string& name) const {
    return std::get<std::string>(args.at(name));
  }
};

struct Scenario {
  std::vector<Step> steps;
  int parts = 1;  // restarts + 1
};

// A line that cannot be played: where, what was written, and what was expected.
class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(int line, std::string text, std::string expected);
  int Line() const { return mLine; }
  const std::string& Text() const { return mText; }
  const std::string& Expected() const { return mExpected; }

 private:
  int mLine;
  std::string mText;
  std::string mExpected;
};

// Reads and checks a whole scenario; throws ScenarioError for the first bad line. A scenario
// whose last step is not a report gets one, one second after its last step.
Scenario ParseScenario(std::string_view text);

// The command's name as written in scenarios ("wifi", "device-filter", ...).
const char* OpName(Op op);
// The command with its arguments in order and their defaults, for messages and --help.
std::string Usage(Op op);

// "00-11-22-33-44-C5" or with ":"; false for anything else.
bool ParseMac(std::string_view text, Mac& mac);

}  // namespace zavosim
