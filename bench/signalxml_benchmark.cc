// The callback records' forms: a filled COpenBrowser written and read in XML and serial form,
// plain and with values that need escaping. FromXml pays for a parser and a document per call.
#include <benchmark/benchmark.h>
#include <signalxml/signalxml.h>

namespace bench {

using zavo::enginecallbacks::COpenBrowser;

COpenBrowser Record(bool markup) {
  return markup ? COpenBrowser(u"http://portal.example/login?a=1&b=<2>&c='3'", u"00-11-22-33-44-C5",
                               true, false)
                : COpenBrowser(u"http://portal.example/login?session=0123456789abcdef",
                               u"00-11-22-33-44-C5", true, false);
}

void BM_ToXml(benchmark::State& state) {
  const COpenBrowser record = Record(state.range(0) != 0);
  for (auto _ : state) {
    CZavoString xml;
    record.ToXml(xml);
    benchmark::DoNotOptimize(xml);
  }
}
BENCHMARK(BM_ToXml)->Arg(0)->Arg(1);

void BM_FromXml(benchmark::State& state) {
  CZavoString xml;
  Record(state.range(0) != 0).ToXml(xml);
  COpenBrowser record;
  for (auto _ : state) benchmark::DoNotOptimize(record.FromXml(xml));
}
BENCHMARK(BM_FromXml)->Arg(0)->Arg(1);

void BM_Serialize(benchmark::State& state) {
  const COpenBrowser record = Record(false);
  for (auto _ : state) {
    CZavoString serial;
    benchmark::DoNotOptimize(record.Serialize(serial));
    benchmark::DoNotOptimize(serial);
  }
}
BENCHMARK(BM_Serialize);

void BM_DeSerialize(benchmark::State& state) {
  CZavoString serial;
  if (!Record(false).Serialize(serial)) state.SkipWithError("Serialize refused");
  COpenBrowser record;
  for (auto _ : state) benchmark::DoNotOptimize(record.DeSerialize(serial));
}
BENCHMARK(BM_DeSerialize);

}  // namespace bench

BENCHMARK_MAIN();
