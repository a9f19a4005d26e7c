// Player: plays the steps of one part of a scenario on this process's CCrossPlatform facade,
// on the simulated clock, and carries each report to its server.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "report_road.h"
#include "scenario.h"

namespace zavosim {

struct RunOptions {
  int64_t dayStartGmtMs = 0;  // UTC ms of the simulated day's local midnight
  ServerUrl server;
  std::string serverText;
  int timeoutSeconds = 10;
  std::string outFile;  // call bytes are appended here; empty: not kept
  std::string runDir;   // the run's own folder: holds the simulated network interfaces
};

// How the last report of a part ended.
enum class Outcome { kNone, kSuccess, kNothing, kFailed };

// The wired interface zavo-sim shows StateStore instead of the machine's own.
void PrepareNetwork(const std::string& runDir);
void SetLan(const std::string& runDir, bool up);

// Plays every step of the part: builds the facade, plays, and terminates it. Returns how the
// part's last report ended (kNone without one).
Outcome PlayPart(const Scenario& scenario, int part, const RunOptions& options, std::ostream& out);

// "07:30:00", or "1d 00:10:00" past the first day.
std::string StepClock(int64_t timeMs);

}  // namespace zavosim
