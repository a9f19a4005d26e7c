// Test doubles for the framing: an in-memory pipe and a capture of the framing's trace lines.
#pragma once

#include <gtest/gtest.h>
#include <pipelink/zavo_pipe.h>
#include <sharedbase/logger.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Found by GoogleTest next to SLogLine, so failures show the lines.
inline void PrintTo(const SLogLine& l, std::ostream* os) {
  *os << "{" << l.module << "," << l.unit << "," << l.site << "," << l.level << "," << l.message
      << ",\"" << l.fields.ToUtf8() << "\"}";
}

namespace pipelink_testing {

// Reads come from incoming, in order; a Read that asks for more than is left fails and leaves
// out untouched. Writes are appended to written unless failWrites is set.
class CMemoryPipe : public IZavoPipe {
 public:
  explicit CMemoryPipe(std::u16string in = u"") : incoming(std::move(in)) {}

  bool Write(const CZavoString& text) override {
    ++writeCalls;
    if (failWrites) return false;
    written += text.Str();
    return true;
  }
  bool Read(CZavoString& out, int count) override {
    readCounts.push_back(count);
    if (count < 0 || static_cast<size_t>(count) > incoming.size() - position) return false;
    out = CZavoString(std::u16string_view(incoming).substr(position, count));
    position += count;
    return true;
  }
  CZavoString GetName() const override {
    ++nameCalls;
    return u"mem";
  }

  std::u16string incoming;
  size_t position = 0;
  std::u16string written;
  bool failWrites = false;
  int writeCalls = 0;
  std::vector<int> readCounts;
  mutable int nameCalls = 0;
};

inline SLogLine Trace(int32_t site, int32_t level, int32_t message, const char16_t* fields) {
  SLogLine line;
  line.module = 0, line.unit = 438, line.site = site, line.level = level;
  line.message = message, line.fields = fields;
  return line;
}

// Turns the logger on at the information level and records its lines; restores it after.
class TraceTest : public testing::Test {
 protected:
  void SetUp() override {
    mLogger.SetEnabled(true);
    mLogger.SetLogLevel(LTDL_INFO);
    mCapture = std::make_unique<CLogCapture>();
  }
  void TearDown() override {
    mCapture.reset();
    mLogger.SetEnabled(true);
    mLogger.SetLogLevel(LTDL_INFO);
  }
  std::vector<SLogLine> Lines() const { return mCapture->Lines(); }
  void ClearLines() { mCapture->Clear(); }

  CLogger& mLogger = CLogger::GetInstance();
  std::unique_ptr<CLogCapture> mCapture;
};

}  // namespace pipelink_testing
