// Writing and reading the behaviour report of bench_java (zavo::cl::ReqBehavior: 1000
// measurements of 17 scalar and binary members, 1000 events with a string member) as a call and
// as a reply, against a memcpy of the same bytes in the same run. Also counts allocations per
// operation.
#include <benchmark/benchmark.h>
#include <msgcodec/msgcodec.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "behavior_report.h"

namespace bench {

using zavo::cl::ReqBehavior;

// Every benchmark here fills its report through this, so all of them use the report of bench_java.
void Fill(ReqBehavior& report) { FillBehaviorReport(report); }

// The bytes of the call and of a reply carrying the same message.
struct Messages {
  std::string call;
  std::string reply;
};

// Built once, on first use, as a function-local static, and shared by BM_ReadReply and BM_Memcpy.
// Both messages come from the same filled report.
const Messages& GetMessages() {
  static const Messages messages = [] {
    ReqBehavior report;
    Fill(report);
    CZavoOutput call(1 << 20);
    MsgCodecBuildRequest("reportBehavior", 14, report, call);
    CZavoOutput reply(1 << 20);
    // The same reply framing bench_java and profile_report build: prefix, serialized report,
    // closing 'z'.
    reply.Append("r\x01\x00", 3);
    report.Serialize(reply);
    reply.Append('z');
    return Messages{std::string(call.Data(), call.DataSize()),
                    std::string(reply.Data(), reply.DataSize())};
  }();
  return messages;
}

void BM_WriteCall(benchmark::State& state) {
  ReqBehavior report;
  Fill(report);
  CZavoOutput out(1 << 20);
  MsgCodecBuildRequest("reportBehavior", 14, report, out);  // tables, and the output's room
  long allocations = 0;
  for (auto _ : state) {
    // Emptied but not shrunk, so every timed build starts from an empty output with its room kept.
    out.SetDataSize(0);
    // Only the build is inside the counted window; resetting the output and the loop itself add no
    // allocations to the count.
    const long before = AllocationCount();
    if (MsgCodecBuildRequest("reportBehavior", 14, report, out) != HES_OK) {
      state.SkipWithError("build failed");
      break;
    }
    allocations += AllocationCount() - before;
    benchmark::DoNotOptimize(out.Data());
  }
  // Every build yields the same bytes, so the final size times the iterations is the total
  // written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * out.DataSize());
  state.counters["bytes"] = out.DataSize();
  // kAvgIterations divides the summed allocations by the iteration count, giving allocations per
  // build.
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ReadReply(benchmark::State& state) {
  const std::string& reply = GetMessages().reply;
  // One report receives every read, unlike bench_java and profile_report, which make a new one
  // each time; the time and allocs/op exclude constructing and destroying a ReqBehavior.
  ReqBehavior report;
  long allocations = 0;
  for (auto _ : state) {
    // The input and parser are rebuilt each iteration, before the allocation count starts, so each
    // read starts at the first byte.
    CZavoInput input(reply.data(), static_cast<uint32_t>(reply.size()));
    CZavoInputParse parse(input);
    const long before = AllocationCount();
    if (MsgCodecReadResponse(report, parse) != HES_OK) {
      state.SkipWithError("read failed");
      break;
    }
    allocations += AllocationCount() - before;
    benchmark::DoNotOptimize(report.eventList.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
  state.counters["bytes"] = static_cast<double>(reply.size());
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Memcpy(benchmark::State& state) {
  const std::string& call = GetMessages().call;
  std::vector<char> target(call.size());
  for (auto _ : state) {
    std::memcpy(target.data(), call.data(), call.size());
    benchmark::DoNotOptimize(target.data());
    // Forces the copied bytes to count as used, so the copy cannot be removed.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * call.size());
  state.counters["bytes"] = static_cast<double>(call.size());
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_WriteCall);
BENCHMARK(BM_ReadReply);

// Prints each codec benchmark's speed as a ratio to the memcpy of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // After the usual console output, remembers each run's bytes_per_second under its benchmark name
  // for Finalize.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) mSpeeds[run.benchmark_name()] = it->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto memcpy = mSpeeds.find("BM_Memcpy");
    // Without a positive memcpy speed there is nothing to divide by, so no ratios are printed.
    if (memcpy == mSpeeds.end() || memcpy->second <= 0) return;
    for (const auto& [name, speed] : mSpeeds) {
      if (name == "BM_Memcpy") continue;
      // For example memcpy at 10 000 MB/s and a codec run at 500 MB/s prints 20.0.
      std::printf("%-16s %8.1f MB/s   memcpy / this = %.1f\n", name.c_str(), speed / 1e6,
                  memcpy->second / speed);
    }
  }

 private:
  std::map<std::string, double> mSpeeds;
};

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Passing the reporter adds the ratio lines after the standard table.
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
