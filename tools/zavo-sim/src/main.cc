// zavo-sim: plays a day of engine events through the real CCrossPlatform facade on a simulated
// clock, then carries the behaviour report to a server over HTTP and acknowledges the answer.
//
// Exit codes: 0 the last report was acknowledged as a success (or there was nothing to
// report), 1 it failed and its items were kept, 2 bad usage or a bad scenario.
#include <CLI/CLI.hpp>
#include <oslayer/settings_store.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <toolbox/reg_entries.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "day_scenario.h"
#include "player.h"
#include "report_road.h"
#include "scenario.h"

// The process environment, handed to posix_spawn so that every later part inherits the folder
// variables this process set with setenv.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace zavosim;

// The exit codes the help text promises. kExitPartWithoutReport never leaves the first process,
// which turns it into kExitSuccess.
constexpr int kExitSuccess = 0;
constexpr int kExitReportFailed = 1;
constexpr int kExitUsage = 2;
// A part without a report tells its parent so with this code.
constexpr int kExitPartWithoutReport = 3;
// A scenario file larger than this is refused rather than read.
constexpr std::uintmax_t kMaxScenarioBytes = 4u << 20;

// Prints to standard error and returns kExitUsage, so any failing check in main can end with
// return Usage(...).
int Usage(const std::string& message) {
  std::cerr << "zavo-sim: " << message << "\n";
  return kExitUsage;
}

// Removes the run's temporary folders when the run ends, however it ends.
class TempRoot {
 public:
  // Runs on every return from main after Create, early Usage returns included. Errors are
  // swallowed through the error_code, and nothing is removed if Create never succeeded. Later
  // parts get the folder through --run-dir and hold no TempRoot, so only the first process deletes
  // it.
  ~TempRoot() {
    std::error_code ec;
    if (!mPath.empty()) fs::remove_all(mPath, ec);
  }
  // mkdtemp replaces the six X's in place and creates the folder, so the path is stored only once
  // the folder exists; an empty TMPDIR counts as unset.
  bool Create() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zavo-sim-XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    mPath = pattern;
    return true;
  }
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

// The local calendar date as "YYYY-MM-DD"; its ten characters and the terminator fit in the
// 16-byte buffer.
std::string Today() {
  const time_t now = ::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &t);
  return text;
}

// Local midnight of "YYYY-MM-DD" as UTC ms; false for a bad date.
bool DayStart(const std::string& date, int64_t& gmtMs) {
  // The %c catches any text after the day, which makes sscanf return 4 so that the date is
  // refused. The size check refuses short fields, such as a one-digit month, that %2d would
  // accept.
  std::tm t{};
  int year = 0, month = 0, day = 0;
  char extra = 0;
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &extra) != 3 ||
      date.size() != 10 || year < 1971 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > 31) {
    return false;
  }
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 0;
  t.tm_min = 0;
  t.tm_sec = 0;
  // A value of -1 lets mktime decide whether daylight saving applies at that midnight.
  t.tm_isdst = -1;
  const int wantedDay = t.tm_mday;
  // mktime normalises impossible days instead of failing: day 30 of the second month of a common
  // year comes back as the 2nd of the third month, so tm_mday no longer matches and the date is
  // refused.
  const time_t midnight = ::mktime(&t);
  if (midnight == static_cast<time_t>(-1) || t.tm_mday != wantedDay) return false;
  // mktime yields seconds since the epoch, while the simulated clock counts milliseconds.
  gmtMs = static_cast<int64_t>(midnight) * 1000;
  return true;
}

// One of the folders the libraries take from the environment: kept when set, else a fresh
// folder below root. Returns the line that tells the user which.
std::string UseFolder(const char* variable, const std::string& root, const char* sub) {
  // A variable that is set and not empty is used as it stands, without creating the folder.
  // Otherwise the folder is created, which throws filesystem_error to main on failure, and the
  // variable is overwritten so that the libraries and every child process see it.
  const char* set = std::getenv(variable);
  if (set && *set) return std::string(variable) + "=" + set;
  const std::string path = root + "/" + sub;
  fs::create_directories(path);
  ::setenv(variable, path.c_str(), 1);
  return std::string(variable) + "=" + path + " (temporary)";
}

// Runs one later part of the scenario in a new process of this program; returns its exit code.
int RunPartInChild(const std::vector<std::string>& args) {
  // The pointers borrow from args, which outlives the spawn; the const_cast only matches
  // posix_spawn's signature.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Flushed first so that this process's buffered lines come out before the child's on the shared
  // standard output.
  std::cout.flush();
  pid_t pid = 0;
  // /proc/self/exe starts this same program again, whatever argv[0] says; -1 tells the caller that
  // the part never ran.
  if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
    std::cout << "zavo-sim: cannot start a new process for the restart\n";
    return -1;
  }
  int status = 0;
  // The wait is retried whenever a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal also gives -1, which main treats as an abnormal end.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// kNothing, an empty store, counts as success, as the help text says. kNone, a part with no report
// step, gets its own code so the parent can pass over that part.
int ExitCodeOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kFailed:
      return kExitReportFailed;
    case Outcome::kNone:
      return kExitPartWithoutReport;
    default:
      return kExitSuccess;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "zavo-sim plays engine events through the real CCrossPlatform facade on a simulated "
      "clock, prints what the statistics make of them, sends the behaviour report to a server "
      "as a Hessian call over HTTP and acknowledges the answer.\n"
      "Without --scenario it plays a built-in day; without --server it starts a test endpoint "
      "on 127.0.0.1 for the run. Exit codes: 0 the last report was accepted (or there was "
      "nothing to report), 1 it failed and its items were kept, 2 bad usage or a bad scenario.",
      "zavo-sim"};
  std::string scenarioFile;
  std::string serverText;
  std::string home;
  // 0 means no limit is written; the option check allows only 2 to 0x7FFFFFFF.
  uint32_t maxItems = 0;
  std::string outFile;
  std::string date;
  int timeoutSeconds = 10;
  bool printDay = false;
  int part = 0;
  std::string runDir;
  app.add_option("--scenario", scenarioFile, "play this scenario file instead of the built-in day")
      ->check(CLI::ExistingFile);
  app.add_flag("--print-day", printDay, "print the built-in day's scenario and exit");
  app.add_option("--server", serverText,
                 "send reports to this URL (http://HOST[:PORT][/PATH]) instead of the test "
                 "endpoint");
  app.add_option("--home", home, "install folder to use and keep (default: $ZAVO_HOME, or a "
                                 "temporary folder)");
  app.add_option("--max-items", maxItems,
                 "write this item limit into the machine settings in use (2 or more)")
      ->check(CLI::Range(2u, 0x7FFFFFFFu));
  app.add_option("--out", outFile, "keep the call bytes of every report in this file (for hesdump)");
  app.add_option("--date", date, "the simulated day, YYYY-MM-DD (default: today)");
  app.add_option("--timeout", timeoutSeconds, "seconds to wait for the server at each stage")
      ->check(CLI::Range(1, 3600));
  // A restart goes on in a new process of this program, which plays only its part.
  app.add_option("--part", part)->group("");
  // The first process's run folder, which a later part reuses for the network files.
  app.add_option("--run-dir", runDir)->group("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help ends the run with CLI11's own exit code; any other parse error is printed and mapped to
    // kExitUsage.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  if (printDay) {
    std::cout << kDayScenario;
    return kExitSuccess;
  }

  std::string text;
  std::string source = "the built-in day";
  if (scenarioFile.empty()) {
    text = kDayScenario;
  } else {
    source = scenarioFile;
    std::error_code ec;
    // The size is checked before reading, so a file above 4 MiB is never loaded.
    const std::uintmax_t size = fs::file_size(scenarioFile, ec);
    if (ec) return Usage("cannot read " + scenarioFile + ": " + ec.message());
    if (size > kMaxScenarioBytes) {
      return Usage(scenarioFile + " is larger than " + std::to_string(kMaxScenarioBytes) +
                   " bytes: not a scenario");
    }
    std::ifstream in(scenarioFile, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in) return Usage("cannot read " + scenarioFile);
    text = content.str();
  }
  Scenario scenario;
  try {
    // A ScenarioError carries the failing line, its text and what was expected there, all printed
    // for the user.
    scenario = ParseScenario(text);
  } catch (const ScenarioError& e) {
    std::cerr << "zavo-sim: " << source << ", line " << e.Line() << ": " << e.Text() << "\n"
              << "  expected " << e.Expected() << "\n";
    return kExitUsage;
  }

  RunOptions options;
  if (date.empty()) date = Today();  // the same day for every process of the run
  if (!DayStart(date, options.dayStartGmtMs)) {
    return Usage("--date " + date + ": expected a date YYYY-MM-DD");
  }
  options.timeoutSeconds = timeoutSeconds;
  options.outFile = outFile;
  std::string why;
  // A --server URL is checked in every process. The test endpoint's own URL is parsed later, and
  // that result is not checked.
  if (!serverText.empty() && !ParseServerUrl(serverText, options.server, why)) {
    return Usage("--server " + serverText + ": " + why);
  }
  options.serverText = serverText;

  if (part > 0) {
    // A later part, started by the first process for a restart.
    if (part >= scenario.parts || runDir.empty() || serverText.empty()) {
      return Usage("--part is for zavo-sim's own restarts");
    }
    options.runDir = runDir;
    // A later part plays with the folder variables it inherited and sets nothing up itself.
    return ExitCodeOf(PlayPart(scenario, part, options, std::cout));
  }

  TempRoot temp;
  if (!temp.Create()) return Usage("cannot create a temporary folder");
  options.runDir = temp.Path();
  std::vector<std::string> folders;
  try {
    if (!home.empty()) {
      // ZAVO_HOME is overwritten with the absolute path, so UseFolder below keeps it and the path
      // holds whatever the working folder.
      fs::create_directories(home);
      ::setenv("ZAVO_HOME", fs::absolute(home).c_str(), 1);
    }
    folders.push_back(UseFolder("ZAVO_HOME", temp.Path(), "home"));
    folders.push_back(UseFolder("XDG_CONFIG_HOME", temp.Path(), "config"));
    folders.push_back(UseFolder("XDG_DATA_HOME", temp.Path(), "data"));
    folders.push_back(UseFolder("ZAVO_MACHINE_CONFIG", temp.Path(), "machine"));
    // Creates the simulated wired interface under the run folder, which later parts reuse.
    PrepareNetwork(temp.Path());
    if (!outFile.empty()) {
      // Each report appends its call bytes to this file, so it is emptied once here and then holds
      // the calls of this run's parts in order.
      std::ofstream truncate(outFile, std::ios::binary | std::ios::trunc);
      if (!truncate) return Usage("--out " + outFile + ": cannot write the file");
    }
  } catch (const fs::filesystem_error& e) {
    return Usage(e.what());
  }
  // Written only after the folders above are chosen, so the value lands in the machine settings
  // this run uses.
  if (maxItems != 0 &&
      !NSettingsStore::WriteValue(CZavoString(u"HKLM\\") + NRegEntries::APP_PROP_PATH,
                                  NRegEntries::PROP_MAX_RECORDS, CZavoString::FromInt64(maxItems))) {
    return Usage("--max-items: cannot write the machine settings");
  }

  LocalEndpoint endpoint;
  if (serverText.empty()) {
    // Started only when no --server is given; its URL then replaces options.serverText so that
    // later parts send to it too.
    if (!endpoint.Start(false)) return Usage("cannot start the test endpoint on 127.0.0.1");
    options.serverText = endpoint.Url();
    ParseServerUrl(options.serverText, options.server, why);
  }

  std::cout << "zavo-sim: playing " << source << " (" << scenario.steps.size() << " steps";
  if (scenario.parts > 1) std::cout << ", " << scenario.parts << " processes";
  std::cout << ")\n";
  for (const std::string& folder : folders) std::cout << "  " << folder << "\n";
  std::cout << "  reports go to " << options.serverText
            << (serverText.empty() ? " (test endpoint of this run)" : "") << "\n";
  if (maxItems != 0) std::cout << "  item limit " << maxItems << " (machine settings)\n";
  std::cout << "\n";

  // Part 0 plays in this process; each later part runs in its own child, in order and one at a
  // time.
  int code = ExitCodeOf(PlayPart(scenario, 0, options, std::cout));
  int last = code;  // the exit code of the last part that had a report
  for (int next = 1; next < scenario.parts; ++next) {
    std::vector<std::string> args = {argv[0],
                                     "--part",
                                     std::to_string(next),
                                     "--run-dir",
                                     temp.Path(),
                                     "--server",
                                     options.serverText,
                                     "--timeout",
                                     std::to_string(timeoutSeconds),
                                     "--date",
                                     date};
    if (!scenarioFile.empty()) args.insert(args.end(), {"--scenario", scenarioFile});
    if (!outFile.empty()) args.insert(args.end(), {"--out", outFile});
    code = RunPartInChild(args);
    // Any other code, including -1 from a failed spawn or a signal, ends the run with
    // kExitReportFailed and skips the remaining parts.
    if (code != kExitSuccess && code != kExitReportFailed && code != kExitPartWithoutReport) {
      std::cout << "zavo-sim: the process of part " << next + 1 << " ended abnormally ("
                << code << ")\n";
      return kExitReportFailed;
    }
    // A part without a report leaves the previous result in place. Example with three parts:
    // failed (1), no report (3), success (0) gives 0, while success, failed, no report gives 1.
    if (code != kExitPartWithoutReport) last = code;
  }
  endpoint.Stop();
  // No part had a report, so there was nothing to report, which counts as success.
  if (last == kExitPartWithoutReport) last = kExitSuccess;
  std::cout << "\nzavo-sim: " << (last == kExitSuccess ? "done" : "the last report failed")
            << " (exit " << last << ")\n";
  return last;
}
