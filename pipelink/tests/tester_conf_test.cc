/*
 * Tests CTesterConf, which reads ZavoTester.xml from a folder given to Init and hands its four
 * settings out through GetConfInfo. Each test writes the file into a sandbox folder and uses a
 * fresh object from CTesterTestAccess, so the process-wide instance keeps no state between tests.
 * Error text goes to standard output, which CStdoutCapture records from its construction until
 * Text is called. Values shows what Init stored even when it failed.
 */
#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <pipelink/tester.h>

#include <string>

#include "stdout_capture.h"
#include "tester_access.h"

namespace {

using contracts_testing::Sandbox;
using pipelink_testing::CStdoutCapture;
using zavo::CTesterConf;
using zavo::CTesterTestAccess;

// The path's narrow string is passed on unchanged, so a folder with UTF-8 bytes in its name
// reaches Init as those bytes.
CZavoString Z(const std::filesystem::path& p) { return CZavoString(p.string().c_str()); }

// The elements are pasted in verbatim, so a case can leave any setting out or change their layout.
std::string Conf(const std::string& elements) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZavoTester>\n" + elements +
         "</ZavoTester>\n";
}

const std::string kIterations = "  <IterationNum>3</IterationNum>\n";
// The leading zero checks that the number is read as decimal: "0500" must give 500.
const std::string kSleep = "  <SleepTime>0500</SleepTime>\n";
const std::string kSilent = "  <SilentMode>0</SilentMode>\n";
// The entity and the UTF-8 bytes of an accented e are decoded, while the leading spaces and the
// trailing tab and space are kept.
const std::string kScript = "  <ScriptInput>  run &amp; check \xC3\xA9\t </ScriptInput>\n";

class TesterConfTest : public testing::Test {
 protected:
  void WriteConf(const std::string& text) {
    contracts_testing::WriteAll(mBox.Work() / "ZavoTester.xml", text);
  }
  Sandbox mBox;
  std::unique_ptr<CTesterConf> mConf = CTesterTestAccess::NewConf();
};

TEST_F(TesterConfTest, OneInstancePerProcess) {
  EXPECT_EQ(&CTesterConf::GetInstance(), &CTesterConf::GetInstance());
}

TEST_F(TesterConfTest, NotInitialised) {
  // Values that no file gives, so the checks below show that a failed call leaves every output as
  // it was.
  int iterations = 9;
  int32_t sleep = 9;
  bool silent = false;
  CZavoString script(u"keep");
  CStdoutCapture out;
  EXPECT_FALSE(mConf->GetConfInfo(iterations, sleep, silent, script));
  EXPECT_EQ(out.Text(), "ERROR: Not init\n");
  EXPECT_EQ(iterations, 9);
  EXPECT_EQ(sleep, 9);
  EXPECT_FALSE(silent);
  EXPECT_EQ(script, CZavoString(u"keep"));
}

TEST_F(TesterConfTest, ReadsEverySetting) {
  WriteConf(Conf(kIterations + kSleep + kSilent + kScript));
  CStdoutCapture out;
  // Callers build the path with a backslash; the platform makes it a real path.
  ASSERT_TRUE(mConf->Init(Z(mBox.Work())));
  int iterations = 0;
  int32_t sleep = 0;
  bool silent = true;
  CZavoString script;
  ASSERT_TRUE(mConf->GetConfInfo(iterations, sleep, silent, script));
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(iterations, 3);
  EXPECT_EQ(sleep, 500);
  EXPECT_FALSE(silent);
  EXPECT_EQ(script, CZavoString(u"  run & check \u00E9\t "));  // the text as it stands
}

// Settings are stored one by one: those before the missing element stay.
TEST_F(TesterConfTest, MissingElementNamesItsPath) {
  struct Case {
    std::string elements;
    const char* message;
    int iterations;
    int32_t sleep;
  } cases[] = {
      {kSleep + kSilent + kScript,
       "ERROR: Failed to get the element by the xpath [//ZavoTester/IterationNum]\n", 0, 0},
      {kIterations + kSilent + kScript,
       "ERROR: Failed to get the element by the xpath [//ZavoTester/SleepTime]\n", 3, 0},
      {kIterations + kSleep + kScript,
       "ERROR: Failed to get the element by the xpath [//ZavoTester/SilentMode]\n", 3, 500},
      {kIterations + kSleep + kSilent,
       "ERROR: Failed to get the element by the xpath [//ZavoTester/ScriptInput]\n", 3, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new object per case, because a failed Init leaves the settings it read before stopping.
    auto conf = CTesterTestAccess::NewConf();
    WriteConf(Conf(c.elements));
    CStdoutCapture out;
    EXPECT_FALSE(conf->Init(Z(mBox.Work())));
    EXPECT_EQ(out.Text(), c.message);
    const auto values = CTesterTestAccess::Values(*conf);
    EXPECT_FALSE(values.isInit);
    // Example: with SilentMode missing, Init has already stored 3 and 500 and stops before reading
    // the rest.
    EXPECT_EQ(values.iterationNum, c.iterations);
    EXPECT_EQ(values.sleepTime, c.sleep);
  }
}

// After a good Init, a failed one keeps the object initialised, with the values it read
// before stopping and the older ones after that.
TEST_F(TesterConfTest, FailedInitAfterAGoodOne) {
  WriteConf(Conf(kIterations + kSleep + kSilent + kScript));
  ASSERT_TRUE(mConf->Init(Z(mBox.Work())));
  // This file has no SilentMode or ScriptInput, so Init reads 7 and 1 and then stops at
  // SilentMode.
  WriteConf(Conf("<IterationNum>7</IterationNum><SleepTime>1</SleepTime>"));
  CStdoutCapture out;
  EXPECT_FALSE(mConf->Init(Z(mBox.Work())));
  int iterations = 0;
  int32_t sleep = 0;
  bool silent = true;
  CZavoString script;
  // Still true, because the first Init set the object initialised; silent and script come from
  // that first file.
  EXPECT_TRUE(mConf->GetConfInfo(iterations, sleep, silent, script));
  EXPECT_EQ(out.Text(),
            "ERROR: Failed to get the element by the xpath [//ZavoTester/SilentMode]\n");
  EXPECT_EQ(iterations, 7);
  EXPECT_EQ(sleep, 1);
  EXPECT_FALSE(silent);
  EXPECT_EQ(script, CZavoString(u"  run & check \u00E9\t "));
}

TEST_F(TesterConfTest, FileThatCannotBeParsed) {
  // An accented folder name checks that the path in the error message is printed as its UTF-8
  // bytes.
  const std::filesystem::path folder = mBox.Work() / "d\xC3\xA9j\xC3\xA0";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    const char* content;  // null: no file
  } cases[] = {{"no file", nullptr}, {"not XML", "<ZavoTester><IterationNum>"}, {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed before each case, so the no-file case finds nothing left over from the case before
    // it.
    std::filesystem::remove(folder / "ZavoTester.xml");
    if (c.content) contracts_testing::WriteAll(folder / "ZavoTester.xml", c.content);
    CStdoutCapture out;
    EXPECT_FALSE(mConf->Init(Z(folder)));
    // The path as it was built, in UTF-8.
    EXPECT_EQ(out.Text(), "ERROR: Failed to get the parse the file [" + folder.string() +
                              "\\ZavoTester.xml]\n");
    // The shared object never had a good Init, so every case leaves it uninitialised.
    EXPECT_FALSE(CTesterTestAccess::Values(*mConf).isInit);
  }
}

}  // namespace
