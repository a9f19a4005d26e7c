// The services when the platform gives no object and when memory runs out. This program
// replaces CClassFactory::GetInterface (the host bridge's calls reach this definition first)
// and the global allocation functions, so it is a program of its own.
#include <dlfcn.h>
#include <hostbridge/hostbridge.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <oslayer/class_factory.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "failing_allocation.h"
#include "support/hostbridge_testing.h"

namespace {

// Atomic because GetInterface may be called from any thread while a test changes these flags.
std::atomic<bool> gNoFile{false};
std::atomic<bool> gNoLock{false};

// While it lives, the platform gives no object of these kinds.
class NoPlatformObjects {
 public:
  // The destructor turns both kinds back on, so later cases get real platform objects again.
  NoPlatformObjects(bool file, bool lock) {
    gNoFile = file;
    gNoLock = lock;
  }
  ~NoPlatformObjects() {
    gNoFile = false;
    gNoLock = false;
  }
};

}  // namespace

IInterface* CClassFactory::GetInterface(EInterfaceType kind) {
  // Only the kinds switched off here return null; every other request goes to the real factory.
  if ((kind == IT_FILE && gNoFile) || (kind == IT_LOCK && gNoLock)) return nullptr;
  using Real = IInterface* (*)(EInterfaceType);
  // The string is the symbol of this same member. RTLD_NEXT finds the platform library's
  // definition behind this one.
  static const Real real =
      reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN13CClassFactory12GetInterfaceE14EInterfaceType"));
  return real(kind);
}

namespace {

using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using corekit_test::FailingAllocation;
using hostbridge_testing::Line;
using hostbridge_testing::Thrown;
using hostbridge_testing::Z;
using hostbridge_testing::Zv;

class PlatformFailureTest : public testing::Test {
 protected:
  Sandbox mBox;
  std::filesystem::path mPath = mBox.Work() / "behave_params.bin";
};

TEST_F(PlatformFailureTest, FilesWithoutPlatformFileRefuseToOpen) {
  NoPlatformObjects none(true, false);
  CZavoFileMgr files;
  // The file exists with known bytes, so the check at the end shows that no failed open changed
  // it.
  WriteAll(mPath, "ABCD");
  const zvlang::CZvString name = Zv(mPath);
  const CZavoString fields = Z(mPath) + u"|";
  struct Case {
    const char* name;
    std::function<void()> open;
    std::vector<SLogLine> lines;
  } cases[] = {
      {"ReadFile::Open",
       [&] { files.AllocateReadFile()->Open(name); },
       {Line(10, 406, 1, 3, 1250, fields), Line(10, 406, 3, 1, 1252), Line(10, 406, 8, 3, 1257)}},
      {"WriteFile::Open",
       [&] { files.AllocateWriteFile()->Open(name); },
       {Line(10, 409, 1, 3, 1357, fields), Line(10, 409, 3, 1, 1359), Line(10, 409, 15, 3, 1371)}},
      {"WriteFile::Replace",
       [&] { files.AllocateWriteFile()->Replace(name); },
       {Line(10, 409, 9, 3, 1365, fields), Line(10, 409, 11, 1, 1367), Line(10, 409, 15, 3, 1371)}},
      {"RandomAccessFile::Open",
       [&] { files.AllocateRandomAccessFile()->Open(name, zvfile::TOpenMode::ZV_MUST_EXIST); },
       {Line(10, 405, 1, 3, 1238, Z(mPath) + u"|0|"), Line(10, 405, 3, 1, 1240),
        Line(10, 405, 10, 3, 1247)}},
      {"RandomAccessFile::Replace",
       [&] { files.AllocateRandomAccessFile()->Replace(name); },
       {Line(10, 405, 6, 3, 1243, fields), Line(10, 405, 8, 1, 1245), Line(10, 405, 10, 3, 1247)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture capture;
    EXPECT_EQ(Thrown(c.open), "com.zavo.io.IOException: No file ponter");
    EXPECT_EQ(capture.Lines(), c.lines);
  }
  EXPECT_EQ(contracts_testing::ReadAll(mPath), "ABCD");
}

TEST_F(PlatformFailureTest, CriticalWithoutPlatformLockTracesAndNeverBlocks) {
  SPtr<zvthrd::CriticalItf> critical;
  {
    NoPlatformObjects none(false, true);
    // The lock is missing only while the critical section is created, so that object alone is
    // built without a platform lock.
    critical = CZavoThreadFactory().CreateCritical();
  }
  CLogCapture capture;
  critical->Lock();
  std::thread other([&] { critical->Lock(); });  // would wait for ever on a real lock
  other.join();
  critical->Unlock();
  // One trace for each Lock and one for the Unlock, because each call finds no platform lock.
  const std::vector<SLogLine> want = {
      Line(10, 399, 1, 1, 1206),
      Line(10, 399, 1, 1, 1206),
      Line(10, 399, 2, 1, 1207),
  };
  EXPECT_EQ(capture.Lines(), want);
}

TEST_F(PlatformFailureTest, AllocationFailures) {
  CZavoFileFactory factory;
  CZavoFileMgr files;
  CZavoThreadFactory threads;
  const std::string outOfMemory = "com.zavo.lang.OutOfMemoryError: com.zavo.lang.Throwable";
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string thrown;
    SLogLine line;
  } cases[] = {
      {"CreateFileMgr", [&] { factory.CreateFileMgr(); }, outOfMemory, Line(10, 401, 1, 1, 1215)},
      {"AllocateReadFile", [&] { files.AllocateReadFile(); }, outOfMemory,
       Line(10, 402, 1, 1, 1217)},
      {"AllocateWriteFile", [&] { files.AllocateWriteFile(); }, outOfMemory,
       Line(10, 402, 2, 1, 1218)},
      {"AllocateRandomAccessFile", [&] { files.AllocateRandomAccessFile(); }, outOfMemory,
       Line(10, 402, 3, 1, 1219)},
      // A plain Throwable, without message.
      {"CreateCritical", [&] { threads.CreateCritical(); },
       "com.zavo.lang.Throwable: com.zavo.lang.Throwable", Line(10, 408, 1, 1, 1356)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture capture;
    {
      // Each call must actually reach the failing allocation (Fired), which shows that the thrown
      // error comes from it.
      FailingAllocation fail(1);
      EXPECT_EQ(Thrown(c.call), c.thrown);
      EXPECT_TRUE(fail.Fired());
    }
    // The capture is checked after the failing scope ends: each failure traces exactly one line.
    EXPECT_EQ(capture.Lines(), std::vector<SLogLine>{c.line});
  }
}

// Unlike the other factories, the logger factory returns null instead of throwing.
TEST_F(PlatformFailureTest, LoggerAllocationFailureGivesNull) {
  CZavoLoggerFactory factory;
  SPtr<zvlogger::LogLevelChangeObserverItf> observer;
  CLogCapture capture;
  zvlogger::LoggerItf* logger = nullptr;
  {
    FailingAllocation fail(1);
    logger = factory.CreateLogger(observer);
    EXPECT_TRUE(fail.Fired());
  }
  EXPECT_EQ(logger, nullptr);
  EXPECT_EQ(capture.Lines(), std::vector<SLogLine>{Line(10, 404, 1, 1, 1234)});
}

// The facade when memory runs out as it is built: it traces the failure, keeps what it built
// (here nothing), and every later call is harmless. In a child process, so that the process's
// one facade is built here.
[[noreturn]] void BuildFacadeWithoutMemory() {
  CLogCapture capture;
  {
    FailingAllocation fail(1);  // the logger factory, the first thing built
    CCrossPlatform::GetInstance();
  }
  // The second call returns the facade already built under the failing allocation; it is not built
  // again.
  CCrossPlatform& bridge = CCrossPlatform::GetInstance();
  bridge.EnableLog();
  bridge.DisableLog();
  bridge.WiFiEvent(1, 2, 3, 4, true, true, nullptr);
  zavo::cl::ReqBehavior report;
  const bool filled = bridge.GetStatisticsReport(report);
  bridge.Terminate();
  const std::vector<SLogLine> want = {
      Line(10, 400, 3, 1, 1210),
      Line(10, 400, 4, 1, 1211),
      Line(10, 400, 6, 1, 1213),
  };
  bool installed = true;
  // GetLogger throwing IllegalStateException shows that no logger was installed.
  try {
    zvlogger::Log::GetLogger();
  } catch (const zvlang::IllegalStateException&) {
    installed = false;
  }
  const bool ok = capture.Lines() == want && !filled && !installed;
  std::fprintf(stderr, ok ? "facade ok\n" : "facade wrong\n");
  std::exit(ok ? 0 : 1);
}

TEST_F(PlatformFailureTest, FacadeBuiltWithoutMemory) {
  EXPECT_EXIT(BuildFacadeWithoutMemory(), testing::ExitedWithCode(0), "facade ok");
}

}  // namespace
