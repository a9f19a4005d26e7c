#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <oslayer/class_factory.h>
#include <pipelink/tester.h>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "stdout_capture.h"
#include "tester_access.h"

namespace {

using contracts_testing::Sandbox;
using pipelink_testing::CStdoutCapture;
using zavo::CTesterFile;
using zavo::CTesterTestAccess;

const std::string kStart = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx START xxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
const std::string kEnd = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx END xxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n";

// Length of the local time and ": " that open every line, when text opens with them; else 0.
size_t TimePrefix(const std::string& text, size_t at = 0) {
  const std::string shape = "0000-00-00 00:00:00.000: ";  // 0: any digit
  if (text.size() < at + shape.size()) return 0;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = text[at + i];
    if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return 0;
  }
  return shape.size();
}

CZavoString Z(const std::filesystem::path& p) { return CZavoString(p.string().c_str()); }

// The lines of section "Test" in the log at path, by key, without their time prefix (which
// must be there).
std::map<int, std::string> ReadLog(const std::filesystem::path& path) {
  std::unique_ptr<ISectionFile> file(
      static_cast<ISectionFile*>(CClassFactory::GetInterface(IT_SECTION_FILE)));
  std::map<int, std::string> lines;
  if (!std::filesystem::exists(path) || !file->SetFile(Z(path))) return lines;
  for (int key = 0; key < 20; ++key) {
    CZavoString value;
    if (!file->ReadValue(u"Test", CZavoString::FromInt(key), value)) continue;
    const std::string text = value.ToUtf8();
    const size_t prefix = TimePrefix(text);
    EXPECT_NE(prefix, 0u) << text;
    lines[key] = text.substr(prefix);
  }
  return lines;
}

class TesterFileTest : public testing::Test {
 protected:
  Sandbox mBox;
  std::unique_ptr<CTesterFile> mFile = CTesterTestAccess::NewFile();
};

TEST_F(TesterFileTest, OneInstancePerProcess) {
  EXPECT_EQ(&CTesterFile::GetInstance(), &CTesterFile::GetInstance());
}

// Folder "<work>\t" and name "Smoke" give "<work>/t/ZavoSmokeOutput.log"; an older log of that
// name is replaced, not added to.
TEST_F(TesterFileTest, InitReplacesTheLogAndWritesTheStartBanner) {
  const std::filesystem::path log = mBox.Work() / "t" / "ZavoSmokeOutput.log";
  contracts_testing::WriteAll(log, "[Test]\n0 = old\n7 = stale\n");
  ASSERT_TRUE(mFile->Init(Z(mBox.Work()) + u"\\t", u"Smoke"));
  EXPECT_EQ(ReadLog(log), (std::map<int, std::string>{{0, kStart}}));
}

TEST_F(TesterFileTest, LinesTakeTheNextKeysAndTheEndBannerComesLast) {
  const std::filesystem::path log = mBox.Work() / "ZavoSmokeOutput.log";
  {
    CStdoutCapture out;
    ASSERT_TRUE(mFile->Init(Z(mBox.Work()), u"Smoke"));
    mFile->Write(u"one");
    mFile->Write(u"two \u00E9 = [x]");
    mFile->Write(u"three\nlines");
    EXPECT_EQ(out.Text(), "");
  }
  EXPECT_EQ(ReadLog(log),
            (std::map<int, std::string>{
                {0, kStart}, {1, "one"}, {2, "two \xC3\xA9 = [x]"}, {3, "three\nlines"}}));
  mFile.reset();
  EXPECT_EQ(
      ReadLog(log),
      (std::map<int, std::string>{
          {0, kStart}, {1, "one"}, {2, "two \xC3\xA9 = [x]"}, {3, "three\nlines"}, {4, kEnd}}));
}

TEST_F(TesterFileTest, WriteBeforeInitStoresNothing) {
  CStdoutCapture out;
  mFile->Write(u"lost");
  EXPECT_EQ(out.Text(), "ERROR: Not init\n");
  mFile.reset();  // no END banner either
  EXPECT_TRUE(std::filesystem::is_empty(mBox.Work()));
}

// A line that cannot be stored is shown on standard output, and its key stays used.
TEST_F(TesterFileTest, LineThatCannotBeStored) {
  const std::filesystem::path folder = mBox.Work() / "logs";
  ASSERT_TRUE(mFile->Init(Z(folder), u"Smoke"));
  std::filesystem::remove_all(folder);
  contracts_testing::WriteAll(folder, "a file where the folder was");
  std::string printed;
  {
    CStdoutCapture out;
    mFile->Write(u"d\u00E9j\u00E0");
    printed = out.Text();
  }
  const std::string start = "ERROR: Failed to write [";
  ASSERT_EQ(printed.compare(0, start.size(), start), 0) << printed;
  const size_t prefix = TimePrefix(printed, start.size());
  ASSERT_NE(prefix, 0u) << printed;
  EXPECT_EQ(printed.substr(start.size() + prefix), "d\xC3\xA9j\xC3\xA0]\n");
  // The writer still holds the line; it reaches the file with the next one that is stored.
  std::filesystem::remove(folder);
  mFile->Write(u"after");
  EXPECT_EQ(ReadLog(folder / "ZavoSmokeOutput.log"),
            (std::map<int, std::string>{{0, kStart}, {1, "d\xC3\xA9j\xC3\xA0"}, {2, "after"}}));
}

TEST_F(TesterFileTest, InitFailsWhenTheLogCannotBeNamed) {
  std::filesystem::create_directories(mBox.Work() / "ZavoSmokeOutput.log");
  EXPECT_FALSE(mFile->Init(Z(mBox.Work()), u"Smoke"));
  CStdoutCapture out;
  mFile->Write(u"x");
  EXPECT_EQ(out.Text(), "ERROR: Not init\n");
}

// A second Init starts the new log; the line counter goes on from where it was.
TEST_F(TesterFileTest, SecondInitMovesToTheNewLog) {
  ASSERT_TRUE(mFile->Init(Z(mBox.Work()), u"First"));
  mFile->Write(u"one");
  ASSERT_TRUE(mFile->Init(Z(mBox.Work()), u"Second"));
  mFile->Write(u"two");
  mFile.reset();
  EXPECT_EQ(ReadLog(mBox.Work() / "ZavoFirstOutput.log"),
            (std::map<int, std::string>{{0, kStart}, {1, "one"}}));
  EXPECT_EQ(ReadLog(mBox.Work() / "ZavoSecondOutput.log"),
            (std::map<int, std::string>{{2, kStart}, {3, "two"}, {4, kEnd}}));
}

// The process-wide object writes its END banner when the process exits
// (pipelink_pipe_peer tester-file: Init, three lines, return from main).
TEST_F(TesterFileTest, EndBannerAtProcessExit) {
  pipelink_testing::CPeerProcess peer({"tester-file", mBox.Work().string(), "Smoke"});
  ASSERT_TRUE(peer.Started());
  ASSERT_EQ(peer.Wait(), 0);
  EXPECT_EQ(ReadLog(mBox.Work() / "ZavoSmokeOutput.log"),
            (std::map<int, std::string>{
                {0, kStart}, {1, "one"}, {2, "two \xC3\xA9"}, {3, "three"}, {4, kEnd}}));
}

}  // namespace
