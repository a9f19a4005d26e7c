// hostbridge_probe: drives the process-wide facade from its command line, for the tests that
// need a process of their own (the facade lives until the process ends). Every trace line of
// the run is captured; commands print what the tests compare:
//   net <folder>   wired-network state read from this folder (before start)
//   start          CCrossPlatform::GetInstance()
//   wifi | internet | disconnect | shutdown | login <cnr>   engine events (access point 7,
//                  00-11-22-33-44-C5)
//   report         GetStatisticsReport: "report <0|1> <measurements> <events>", then
//                  "event <recType> <cnr>" for each event
//   done           BehaviorReportDone(true)
//   enable | disable   EnableLog / DisableLog, then "level <Log::mLevel>"
//   terminate      Terminate()
//   registries     what DiskIo, Tasking and TraceLog hold: "registries <file> <thread> <logger>"
//   threads <n> <rounds>   n threads at once, each <rounds> times: WiFiEvent, InternetEvent,
//                  PremiumLoginSuccess (cnr thread * 1000 + round), DisconnectEvent
//   lines          the captured lines so far: "line module unit site level message fields",
//                  then "end lines"
//   wait           prints "ready" and waits until its standard input closes
//   at-exit        after the facade's destruction at exit, prints "exit" and the registries
#include <diskio/file_globals.h>
#include <hostbridge/hostbridge.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <sharedbase/logger.h>
#include <statestore/runtime_database.h>
#include <statestore/topology.h>
#include <tasking/threads_globals.h>
#include <tracelog/log.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

CLogCapture* gCapture = nullptr;  // lives until the process ends, to see the last lines

const char* FileFactoryKind() {
  try {
    return dynamic_cast<CZavoFileFactory*>(&zvfile::FileGlobals::GetFactory()) ? "CZavoFileFactory"
                                                                               : "other";
  } catch (...) {
    return "none";
  }
}

const char* ThreadFactoryKind() {
  try {
    return dynamic_cast<CZavoThreadFactory*>(&zvthrd::ThreadsGlobals::GetFactory())
               ? "CZavoThreadFactory"
               : "other";
  } catch (...) {
    return "none";
  }
}

const char* LoggerKind() {
  try {
    return dynamic_cast<CZavoLogger*>(&zvlogger::Log::GetLogger()) ? "CZavoLogger" : "other";
  } catch (...) {
    return "none";
  }
}

void PrintRegistries(const char* head) {
  std::printf("%s %s %s %s\n", head, FileFactoryKind(), ThreadFactoryKind(), LoggerKind());
}

void PrintLines() {
  for (const SLogLine& l : gCapture->Lines()) {
    std::printf("line %d %d %d %d %d %s\n", l.module, l.unit, l.site, l.level, l.message,
                l.fields.ToUtf8().c_str());
  }
  std::printf("end lines\n");
}

void RunThreads(int count, int rounds) {
  std::vector<std::thread> threads;
  for (int t = 0; t < count; ++t) {
    threads.emplace_back([t, rounds] {
      SAPInfo ap(t + 1, CMacAddr({0x00, 0x11, 0x22, 0x33, 0x44, static_cast<uint8_t>(t)}), false);
      CCrossPlatform& bridge = CCrossPlatform::GetInstance();
      for (int r = 0; r < rounds; ++r) {
        bridge.WiFiEvent(r * 10, r * 10, 0, 0, true, true, &ap);
        bridge.InternetEvent(r * 10 + 5, r * 10 + 5, &ap);
        bridge.PremiumLoginSuccess(t * 1000 + r, u"spot");
        bridge.DisconnectEvent(r * 10 + 9, r * 10 + 9, 0, 0, &ap, false);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

void AtExit() {
  PrintRegistries("exit");
  PrintLines();
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gCapture = new CLogCapture;
  SAPInfo ap(7, CMacAddr({0x00, 0x11, 0x22, 0x33, 0x44, 0xC5}), false);
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    if (command == "net" && i + 1 < argc) {
      CRuntimeDatabase::GetInstance().SetNetClassRoot(CZavoString(argv[++i]));
    } else if (command == "start") {
      CCrossPlatform::GetInstance();
    } else if (command == "wifi") {
      CCrossPlatform::GetInstance().WiFiEvent(100, 200, 3, 4, true, true, &ap);
    } else if (command == "internet") {
      CCrossPlatform::GetInstance().InternetEvent(300, 400, &ap);
    } else if (command == "disconnect" || command == "shutdown") {
      CCrossPlatform::GetInstance().DisconnectEvent(500, 600, 7, 8, &ap, command == "shutdown");
    } else if (command == "login" && i + 1 < argc) {
      CCrossPlatform::GetInstance().PremiumLoginSuccess(std::atoll(argv[++i]), u"spot");
    } else if (command == "report") {
      zavo::cl::ReqBehavior report;
      const bool filled = CCrossPlatform::GetInstance().GetStatisticsReport(report);
      std::printf("report %d %d %d\n", filled, report.measureList.Count(),
                  report.eventList.Count());
      for (int e = 0; e < report.eventList.Count(); ++e) {
        const zavo::cl::EventReq& event = *report.eventList.GetAt(e);
        std::printf("event %d %lld\n", int32_t{event.recType},
                    static_cast<long long>(int64_t{event.cnr}));
      }
    } else if (command == "done") {
      CCrossPlatform::GetInstance().BehaviorReportDone(true);
    } else if (command == "enable" || command == "disable") {
      if (command == "enable") {
        CCrossPlatform::GetInstance().EnableLog();
      } else {
        CCrossPlatform::GetInstance().DisableLog();
      }
      std::printf("level %d\n", zvlogger::Log::mLevel.load());
    } else if (command == "terminate") {
      CCrossPlatform::GetInstance().Terminate();
    } else if (command == "threads" && i + 2 < argc) {
      const int count = std::atoi(argv[i + 1]);
      const int rounds = std::atoi(argv[i + 2]);
      i += 2;
      RunThreads(count, rounds);
    } else if (command == "registries") {
      PrintRegistries("registries");
    } else if (command == "lines") {
      PrintLines();
      gCapture->Clear();
    } else if (command == "wait") {
      std::printf("ready\n");
      std::fflush(stdout);
      char buffer[64];
      while (::read(0, buffer, sizeof buffer) > 0) {
      }
    } else if (command == "at-exit") {
      // Registered before the facade is built, so it runs after the facade is destroyed.
      std::atexit(AtExit);
    } else {
      std::fprintf(stderr, "hostbridge_probe: unknown command %s\n", command.c_str());
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
