// Message framing: a client message out and a server message back, over an in-memory pipe (the
// framing's own cost) and over CLocalPipe between two threads (the socket's cost on top), for
// bodies of 16, 1000 and 99 999 characters. Bytes per second count both directions' frames.
#include <benchmark/benchmark.h>
#include <pipelink/pipelink.h>
#include <sharedbase/logger.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

namespace bench {

// Reads come from what was written, so one object plays both ends.
class LoopPipe : public IZavoPipe {
 public:
  bool Write(const CZavoString& text) override {
    mText += text.Str();
    return true;
  }
  bool Read(CZavoString& out, int count) override {
    if (static_cast<size_t>(count) > mText.size() - mAt) return false;
    out = CZavoString(std::u16string_view(mText).substr(mAt, count));
    mAt += count;
    if (mAt == mText.size()) mText.clear(), mAt = 0;
    return true;
  }
  CZavoString GetName() const override { return u"loop"; }

 private:
  std::u16string mText;
  size_t mAt = 0;
};

CZavoString Body(int64_t length) {
  return CZavoString(std::u16string(static_cast<size_t>(length), u'\u00E9'));
}

void QuietLogger() { CLogger::GetInstance().SetEnabled(false); }

void BM_FrameInMemory(benchmark::State& state) {
  QuietLogger();
  const CZavoString body = Body(state.range(0));
  LoopPipe pipe;
  int number = 0;
  bool flag = false;
  CZavoString got;
  for (auto _ : state) {
    zavo::CIPCMsg::WriteClientMsg(&pipe, 7, body);
    zavo::CIPCMsg::ReadClientMsg(&pipe, number, got);
    zavo::CIPCMsg::WriteServerMsg(&pipe, 7, got, true);
    zavo::CIPCMsg::ReadServerMsg(&pipe, number, flag, got);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(state.iterations() * 2 * 2 * (state.range(0) + 9));
}
BENCHMARK(BM_FrameInMemory)->Arg(16)->Arg(1000)->Arg(99999);

// Round trips to an echo thread over a local socket.
void BM_FrameOverLocalPipe(benchmark::State& state) {
  QuietLogger();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zavo-bench-" + std::to_string(getpid())))
          .string();
  zavo::CLocalPipeListener listener;
  if (!listener.Listen(path.c_str())) {
    state.SkipWithError("cannot listen");
    return;
  }
  std::thread echo([&] {
    auto pipe = listener.Accept();
    int number = 0;
    CZavoString body;
    while (pipe && zavo::CIPCMsg::ReadClientMsg(pipe.get(), number, body)) {
      zavo::CIPCMsg::WriteServerMsg(pipe.get(), number, body, true);
    }
  });
  auto pipe = zavo::CLocalPipe::Connect(path.c_str());
  const CZavoString body = Body(state.range(0));
  int number = 0;
  bool flag = false;
  CZavoString got;
  for (auto _ : state) {
    zavo::CIPCMsg::WriteClientMsg(pipe.get(), 7, body);
    zavo::CIPCMsg::ReadServerMsg(pipe.get(), number, flag, got);
  }
  pipe.reset();
  echo.join();
  state.SetBytesProcessed(state.iterations() * 2 * 2 * (state.range(0) + 9));
}
BENCHMARK(BM_FrameOverLocalPipe)->Arg(16)->Arg(1000)->Arg(99999)->UseRealTime();

}  // namespace bench

BENCHMARK_MAIN();
