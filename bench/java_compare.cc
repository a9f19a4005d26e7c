// bench_java: the codec against Caucho's Hessian for Java, in one run. One behaviour report
// (1000 MeasureReq, 1000 EventReq, about half a megabyte as a call) is
//   - written as a call: MsgCodecBuildRequest into one reused output, against HessianOutput into
//     an unsynchronised byte stream;
//   - read back from a reply into a new ReqBehavior each time: MsgCodecReadResponse, against
//     HessianInput.readReply.
// The JVM is started once and warmed up; then C++ and Java batches alternate, round after
// round. Prints the median messages per second of each side, the ratios and the spread.
#include <msgcodec/msgcodec.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "behavior_report.h"

// Passed to posix_spawnp so that the JVM gets this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kItems = bench::kReportItems;
// The output grows in steps of 256 KiB: a report of half a megabyte takes three steps once,
// and the reused output keeps its room.
constexpr uint32_t kGrowthStep = 256 * 1024;

// The JVM running BenchPeer, spoken to through two pipes.
class JavaPeer {
 public:
  // Builds two pipes and starts java with the read end of toJava as its standard input and the
  // write end of fromJava as its standard output. The parent keeps the other two ends and wraps
  // them as stdio streams.
  JavaPeer(const std::string& java, const std::string& classpath, const std::string& replyFile) {
    int toJava[2], fromJava[2];
    if (pipe(toJava) != 0 || pipe(fromJava) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toJava[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromJava[1], 1);
    // The child closes the ends it does not use. Otherwise it would hold the write end of its own
    // input open and never see end of input.
    posix_spawn_file_actions_addclose(&actions, toJava[1]);
    posix_spawn_file_actions_addclose(&actions, fromJava[0]);
    // A fixed 1 GiB heap. The reply file path is BenchPeer's one argument.
    std::vector<std::string> args = {
        java,  "-Xms1g",  "-Xmx1g",    "--add-opens", "java.base/java.lang=ALL-UNNAMED",
        "-cp", classpath, "BenchPeer", replyFile};
    std::vector<char*> argv;
    // argv points into the strings of args, so args has to stay alive until posix_spawnp returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&mPid, java.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the child's ends closed here too, fgets on mFrom returns null once the JVM exits,
    // rather than waiting forever.
    close(toJava[0]);
    close(fromJava[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + java);
    mTo = fdopen(toJava[1], "w");
    mFrom = fdopen(fromJava[0], "r");
  }
  // Sends quit, closes both streams (fclose flushes the quit line), then waits for the JVM so it
  // does not outlive the benchmark as a zombie.
  ~JavaPeer() {
    std::fputs("quit\n", mTo);
    std::fclose(mTo);
    std::fclose(mFrom);
    int status;
    waitpid(mPid, &status, 0);
  }

  // Sends one command; the answer line.
  std::string Ask(const std::string& command) {
    std::fputs((command + "\n").c_str(), mTo);
    // The JVM reads whole lines, so the command has to leave the buffer before we wait for its
    // answer.
    std::fflush(mTo);
    char line[256];
    if (std::fgets(line, sizeof(line), mFrom) == nullptr) {
      throw std::runtime_error("the Java peer stopped (command " + command + ")");
    }
    return line;
  }
  // Runs n operations; their time in seconds, and the answer's second number.
  double Run(const char* what, int n, long long* detail = nullptr) {
    // The command is "what n"; the answer must hold two integers, nanoseconds first. For example
    // "1500000000 42" returns 1.5 and stores 42 in detail.
    long long ns = 0, other = 0;
    if (std::sscanf(Ask(std::string(what) + " " + std::to_string(n)).c_str(), "%lld %lld", &ns,
                    &other) != 2) {
      throw std::runtime_error("bad answer from the Java peer");
    }
    if (detail != nullptr) *detail = other;
    return ns / 1e9;
  }

 private:
  pid_t mPid = 0;
  FILE* mTo = nullptr;
  FILE* mFrom = nullptr;
};

// The C++ side: the filled report, one output reused by every write, and the reply bytes every
// read parses.
struct Cpp {
  zavo::cl::ReqBehavior report;
  CZavoOutput out{kGrowthStep};
  std::string reply;

  double Write(int n) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      // Empties the output but keeps its room, so after the first write no timed call has to grow
      // it.
      out.SetDataSize(0);
      // 14 is the length of "reportBehavior".
      if (MsgCodecBuildRequest("reportBehavior", 14, report, out) != HES_OK) {
        throw std::runtime_error("MsgCodecBuildRequest failed");
      }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  double Read(int n) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      // A new ReqBehavior each time, so every read includes building and destroying the received
      // report, as BenchPeer is asked to do.
      zavo::cl::ReqBehavior received;
      CZavoInput input(reply.data(), static_cast<uint32_t>(reply.size()));
      CZavoInputParse parse(input);
      if (MsgCodecReadResponse(received, parse) != HES_OK ||
          received.measureList.Count() != kItems || received.eventList.Count() != kItems) {
        throw std::runtime_error(std::string("MsgCodecReadResponse failed: ") +
                                 (parse.GetError() ? parse.GetError() : ""));
      }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

struct Series {
  std::vector<double> cpp, java;  // messages per second, one per round
};

// Takes a copy because it sorts. An odd count gives the middle value; an even count gives the mean
// of the two middle ones, e.g. {3, 1, 2, 4} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounds pair up by index, so each per-round ratio compares batches run back to back. The headline
// ratio divides the two medians and is not the median of the ratios. The option check keeps rounds
// at least 1, so the series are never empty.
void Report(const char* what, const Series& s) {
  const double cpp = Median(s.cpp), java = Median(s.java);
  std::vector<double> ratios;
  for (size_t i = 0; i < s.cpp.size(); ++i) ratios.push_back(s.cpp[i] / s.java[i]);
  auto [cppMin, cppMax] = std::minmax_element(s.cpp.begin(), s.cpp.end());
  auto [javaMin, javaMax] = std::minmax_element(s.java.begin(), s.java.end());
  auto [rMin, rMax] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("%s\n", what);
  std::printf("  C++  median %9.1f msg/s  (rounds %.1f .. %.1f)\n", cpp, *cppMin, *cppMax);
  std::printf("  Java median %9.1f msg/s  (rounds %.1f .. %.1f)\n", java, *javaMin, *javaMax);
  std::printf("  ratio C++/Java: %.2f (median of each side); per round %.2f .. %.2f\n", cpp / java,
              *rMin, *rMax);
}

int Batch(double perMessage, double seconds) {
  // Messages that fill the given seconds. The time per message is floored at 1 ns so the division
  // stays finite, and the count is at least 1; for example 0.25 s at 2 ms per message gives 125.
  return std::max(1, static_cast<int>(seconds / std::max(perMessage, 1e-9)));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "The codec against Caucho's Hessian for Java: writing and reading one behaviour "
      "report, interleaved in one run."};
  std::string java = "java", classpath, workDir = ".", saveDir;
  int rounds = 11;
  double batchSeconds = 0.25, warmupSeconds = 5;
  app.add_option("--java", java, "the java launcher");
  app.add_option("--classpath", classpath, "BenchPeer, the zavo.cl classes and hessian.jar")
      ->required();
  app.add_option("--work-dir", workDir, "where the reply file for the Java side is written");
  app.add_option("--rounds", rounds, "interleaved rounds")->check(CLI::PositiveNumber);
  app.add_option("--batch-seconds", batchSeconds, "time of one batch of one side");
  app.add_option("--warmup-seconds", warmupSeconds, "time the JVM runs before the rounds");
  app.add_option("--save", saveDir, "also write cpp_call.bin and java_call.bin there");
  CLI11_PARSE(app, argc, argv);

  try {
    Cpp cpp;
    bench::FillBehaviorReport(cpp.report);
    cpp.Write(1);
    // The call size is read after one write, when the output holds exactly one call.
    const uint32_t callSize = cpp.out.DataSize();
    {
      CZavoOutput reply(kGrowthStep);
      // The prefix, the serialized report and a closing 'z' form the reply that both
      // MsgCodecReadResponse and the Java readReply parse.
      reply.Append("r\x01\x00", 3);
      cpp.report.Serialize(reply);
      reply.Append('z');
      cpp.reply.assign(reply.Data(), reply.DataSize());
    }
    const std::string replyFile = workDir + "/bench_java_reply.bin";
    // Written to a file so that the Java side reads the very bytes the C++ side reads.
    std::ofstream(replyFile, std::ios::binary) << cpp.reply;

    JavaPeer peer(java, classpath, replyFile);
    long long javaCallSize = 0, javaItems = 0;
    // One untimed write and read on the Java side: their second numbers give the Java call size
    // and the item count it read, which must cover both lists.
    peer.Run("write", 1, &javaCallSize);
    peer.Run("read", 1, &javaItems);
    if (javaItems != 2 * kItems) throw std::runtime_error("the Java peer read a wrong report");
    if (!saveDir.empty()) {
      std::ofstream(saveDir + "/cpp_call.bin", std::ios::binary)
          << std::string(cpp.out.Data(), cpp.out.DataSize());
      // The peer writes its own call there, so the two calls can be compared byte by byte.
      peer.Ask("save " + saveDir + "/java_call.bin");
    }
    std::printf(
        "behaviour report: %d MeasureReq, %d EventReq; call %u bytes (C++), %lld bytes "
        "(Java); reply %zu bytes\n",
        kItems, kItems, callSize, javaCallSize, cpp.reply.size());

    // Warm-up: the JIT compiles while the JVM runs both paths; the last batches give the
    // batch sizes.
    double javaWrite = 0, javaRead = 0;
    const auto warmStart = Clock::now();
    int warmBatches = 0;
    // At least two batches of ten, then more until warmupSeconds have passed. The last batch's
    // time per message sets the Java batch sizes.
    do {
      javaWrite = peer.Run("write", 10) / 10;
      javaRead = peer.Run("read", 10) / 10;
      ++warmBatches;
    } while (warmBatches < 2 ||
             std::chrono::duration<double>(Clock::now() - warmStart).count() < warmupSeconds);
    // Five messages of each C++ path estimate its time per message for the batch sizes.
    const double cppWrite = cpp.Write(5) / 5, cppRead = cpp.Read(5) / 5;
    const int nCppWrite = Batch(cppWrite, batchSeconds), nCppRead = Batch(cppRead, batchSeconds);
    const int nJavaWrite = Batch(javaWrite, batchSeconds),
              nJavaRead = Batch(javaRead, batchSeconds);
    std::printf(
        "batches of %d/%d (C++ write/read) and %d/%d (Java), %d rounds, after %.1f s of "
        "Java warm-up\n\n",
        nCppWrite, nCppRead, nJavaWrite, nJavaRead, rounds,
        std::chrono::duration<double>(Clock::now() - warmStart).count());

    Series writing, reading;
    for (int r = 0; r < rounds; ++r) {
      // Alternate which side goes first, so that neither always follows the other.
      if (r % 2 == 0) {
        // Messages per second: the batch size divided by the batch's seconds.
        writing.cpp.push_back(nCppWrite / cpp.Write(nCppWrite));
        writing.java.push_back(nJavaWrite / peer.Run("write", nJavaWrite));
        reading.cpp.push_back(nCppRead / cpp.Read(nCppRead));
        reading.java.push_back(nJavaRead / peer.Run("read", nJavaRead));
      } else {
        writing.java.push_back(nJavaWrite / peer.Run("write", nJavaWrite));
        writing.cpp.push_back(nCppWrite / cpp.Write(nCppWrite));
        reading.java.push_back(nJavaRead / peer.Run("read", nJavaRead));
        reading.cpp.push_back(nCppRead / cpp.Read(nCppRead));
      }
    }
    Report("writing a call (MsgCodecBuildRequest / HessianOutput.call)", writing);
    Report("reading a reply (MsgCodecReadResponse / HessianInput.readReply)", reading);
  } catch (const std::exception& e) {
    // Any failure of setup, the peer or the codec ends here with exit code 1; the peer's
    // destructor has already sent quit during unwinding.
    std::fprintf(stderr, "bench_java: %s\n", e.what());
    return 1;
  }
  return 0;
}
