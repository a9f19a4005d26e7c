// profile_report: writes or reads the behaviour report of bench_java a number of times, the way
// bench_java does, for profilers that count rather than time (bench/count-instructions.sh):
//   profile_report write 20     MsgCodecBuildRequest into one reused output
//   profile_report read 20      MsgCodecReadResponse into a new ReqBehavior each time
//   profile_report memory       allocations and peak heap of reading the report once
// The work to count runs inside WriteReports and ReadReports (callgrind --toggle-collect).
#include <msgcodec/msgcodec.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "allocation_counter.h"
#include "behavior_report.h"

namespace {

constexpr uint32_t kGrowthStep = 256 * 1024;

}  // namespace

// Outside any namespace, so that their names are easy to give to a profiler.
[[gnu::noinline]] int WriteReports(const zavo::cl::ReqBehavior& report, CZavoOutput& out,
                                   int count) {
  for (int i = 0; i < count; ++i) {
    out.SetDataSize(0);
    if (MsgCodecBuildRequest("reportBehavior", 14, report, out) != HES_OK) return 1;
  }
  return 0;
}

[[gnu::noinline]] int ReadReports(const std::string& reply, int count) {
  for (int i = 0; i < count; ++i) {
    zavo::cl::ReqBehavior received;
    CZavoInput input(reply.data(), static_cast<uint32_t>(reply.size()));
    CZavoInputParse parse(input);
    if (MsgCodecReadResponse(received, parse) != HES_OK ||
        received.measureList.Count() != bench::kReportItems) {
      return 1;
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "read") != 0 &&
                   std::strcmp(argv[1], "memory") != 0)) {
    std::fprintf(stderr, "usage: profile_report write|read [count] | memory\n");
    return 2;
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : 10;
  zavo::cl::ReqBehavior report;
  bench::FillBehaviorReport(report);
  CZavoOutput out(kGrowthStep);
  // Once outside the counted part: the class tables and the output's room.
  if (WriteReports(report, out, 1) != 0) return 1;
  CZavoOutput replyOut(kGrowthStep);
  replyOut.Append("r\x01\x00", 3);
  report.Serialize(replyOut);
  replyOut.Append('z');
  const std::string reply(replyOut.Data(), replyOut.DataSize());
  if (ReadReports(reply, 1) != 0) return 1;

  if (std::strcmp(argv[1], "write") == 0) {
    const int rc = WriteReports(report, out, count);
    std::printf("wrote the report %d times, %u bytes each\n", count, out.DataSize());
    return rc;
  }
  if (std::strcmp(argv[1], "read") == 0) {
    const int rc = ReadReports(reply, count);
    std::printf("read the report %d times, %zu bytes each\n", count, reply.size());
    return rc;
  }
  const long allocationsBefore = AllocationCount();
  ResetPeakBytes();
  const long liveBefore = LiveBytes();
  {
    zavo::cl::ReqBehavior received;
    CZavoInput input(reply.data(), static_cast<uint32_t>(reply.size()));
    CZavoInputParse parse(input);
    if (MsgCodecReadResponse(received, parse) != HES_OK) return 1;
    std::printf("reading one report (%zu bytes): %ld allocations, peak heap %ld bytes\n",
                reply.size(), AllocationCount() - allocationsBefore, PeakBytes() - liveBefore);
  }
  return 0;
}
