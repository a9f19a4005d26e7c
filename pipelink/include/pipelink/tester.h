// The test tools' two process-wide objects: CTesterConf reads the tester's settings from
// "ZavoTester.xml", CTesterFile writes the run's output log. Both report their own errors as
// lines beginning "ERROR: " on standard output (UTF-8) and return false; neither throws.
//
//   zavo::CTesterConf& conf = zavo::CTesterConf::GetInstance();
//   int iterations; int32_t sleep; bool silent; CZavoString script;
//   if (conf.Init(folder) && conf.GetConfInfo(iterations, sleep, silent, script)) { ... }
//
//   zavo::CTesterFile& out = zavo::CTesterFile::GetInstance();
//   out.Init(folder, u"Smoke");   // folder + "\ZavoSmokeOutput.log", START banner
//   out.Write(u"step 1 passed");  // the END banner is written at process exit
//
// Neither takes a lock: one thread at a time.
#pragma once

#include <oslayer/class_factory.h>
#include <oslayer/zavo_string.h>
#include <pipelink/pipelink_export.h>

#include <cstdint>
#include <memory>

namespace zavo {

// The tester's settings, from folder + "\ZavoTester.xml":
//   <ZavoTester><IterationNum>3</IterationNum><SleepTime>500</SleepTime>
//     <SilentMode>1</SilentMode><ScriptInput>...</ScriptInput></ZavoTester>
class PIPELINK_EXPORT CTesterConf {
 public:
  // Made on first use, destroyed at process exit.
  static CTesterConf& GetInstance();
  virtual ~CTesterConf();

  // Reads the four settings in order, storing each as it is read. A missing element stops
  // there: the values stored before it stay, and the object stays uninitialised unless an
  // earlier Init succeeded.
  bool Init(const CZavoString& folder);
  // Copies the settings out; before a successful Init prints "ERROR: Not init" and leaves
  // the arguments untouched.
  bool GetConfInfo(int& iterationNum, int32_t& sleepTime, bool& silentMode,
                   CZavoString& scriptInput);

 private:
  friend class CTesterTestAccess;  // tests make objects of their own
  CTesterConf();
  CTesterConf(const CTesterConf&) = delete;
  CTesterConf& operator=(const CTesterConf&) = delete;

  bool m_isInit;
  int m_iterationNum;
  int32_t m_sleepTime;
  bool m_silentMode;
  CZavoString m_scriptInput;
};

// The run's output log: folder + "\Zavo" + test name + "Output.log", an INI file whose section
// "Test" holds one line per key "0", "1", ...: the local time, ": " and the text.
class PIPELINK_EXPORT CTesterFile {
 public:
  // Made on first use, destroyed at process exit (which writes the END banner).
  static CTesterFile& GetInstance();
  // When initialised, writes the END banner.
  virtual ~CTesterFile();

  // Replaces any older log of that name and writes the START banner under the next key.
  // False, leaving the object as it was, when no writer can be had or the file cannot be
  // named.
  bool Init(const CZavoString& folder, const CZavoString& testName);
  // Adds one line under the next key; prints "ERROR: ..." when not initialised or when the
  // line cannot be stored (the key is used up all the same).
  void Write(const CZavoString& text);

 private:
  friend class CTesterTestAccess;
  CTesterFile();
  CTesterFile(const CTesterFile&) = delete;
  CTesterFile& operator=(const CTesterFile&) = delete;

  std::unique_ptr<ISectionFile> m_writer;
  CZavoString m_testName;
  int m_lineCounter;
  bool m_isInit;
};

}  // namespace zavo
