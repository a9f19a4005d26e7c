// Uses each installed library through its umbrella header, as an outside program would.
#include <corekit/corekit.h>
#include <diskio/diskio.h>
#include <hostbridge/hostbridge.h>
#include <msgcodec/msgcodec.h>
#include <netkinds/netkinds.h>
#include <oslayer/oslayer.h>
#include <sharedbase/sharedbase.h>
#include <statestore/statestore.h>
#include <tasking/tasking.h>
#include <toolbox/toolbox.h>
#include <tracelog/tracelog.h>
#include <usagestats/usagestats.h>

#include <cstdio>

namespace {

using namespace zvlang;

// Its count starts at zero and it deletes itself when Release brings the count back to zero, so it
// must be made with new and owned only through counted references.
struct Counted final : ZvUnknownItf {
  mutable int mRefCount = 0;
  int AddRef() const override { return ++mRefCount; }
  int Release() const override {
    int count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }
};

bool UseCoreKit() {
  SPtr<Counted> p(new Counted);
  // SPtr must have called AddRef exactly once when it took the new object.
  if (p->mRefCount != 1) return false;

  CZvStringBuilder text;
  // An int appended to the builder is written as decimal text.
  text.append(u"items: ").append(3);
  if (!text.toString().equals(u"items: 3")) return false;
  // The exception is caught through its Throwable base; toString gives the class name, a line end,
  // the message, and a final line end.
  try {
    throw zvio::IOException(text.toString());
  } catch (const Throwable& t) {
    return t.toString().equals(u"com.zavo.io.IOException:\nitems: 3\n");
  }
  return false;
}

// A message class declared outside the library, written as a call.
class Ping : public CZavoHesClass {
  ZAVO_HES_CLASS(CZavoHesClass, "zavo.cl", "Ping", (CZavoHesInt32, seq))
};

bool UseMsgCodec() {
  Ping ping;
  ping.seq = 7;
  CZavoOutput out(64);
  // Encoding seq 7 under the "ping" operation must give exactly 39 bytes, so any change to the
  // encoded layout fails here.
  if (MsgCodecBuildRequest("ping", 4, ping, out) != HES_OK || out.DataSize() != 39) return false;
  // A catalogue class with an operation of its own.
  VantorTypes::CT_IPAddr address;
  // GetInHostOrder must read the four copied bytes most significant first: 0x0A000001 is
  // 167772161.
  return address.Copy("\x0A\x00\x00\x01", 4) == HES_OK && address.GetInHostOrder() == 167772161;
}

bool UseOsLayer() {
  CZavoString framed;
  // %03d pads 7 to 007 and %05d pads 3 to 00003, and the UTF-16 string argument follows unchanged.
  return framed.Format(u"%03d%05d%s", 7, 3, u"abc") == CZavoString(u"00700003abc");
}

bool UseSharedBase() {
  // Each byte becomes two uppercase hex digits, joined by dashes.
  return CMacAddr({0, 0x11, 0x22, 0x33, 0x44, 0xC5}).ToString() ==
         CZavoString(u"00-11-22-33-44-C5");
}

bool UseStateStore() { return SAPInfo(5, CMacAddr(), true).GetCNRID() == 5; }

// Each of the four parts takes 16 bits, the first part highest: 1, 2, 3, 4 give
// 0x0001000200030004.
bool UseToolbox() { return NGlobalToolbox::PackVersion(1, 2, 3, 4) == 0x0001000200030004LL; }

bool UseTasking() {
  try {
    // With no thread factory installed, GetFactory must throw IllegalStateException; if it
    // returns, the check fails.
    zvthrd::ThreadsGlobals::GetFactory();
  } catch (const IllegalStateException&) {
    return true;
  }
  return false;
}

bool UseDiskIo() {
  zvfile::FileGlobals::SetFactory(nullptr);
  return true;
}

bool UseTraceLog() {
  // Logging with no logger installed must not fail, and levels must order ZV_ERROR below ZV_INFO.
  zvlogger::Log::Info(u"consumer", u"no logger installed: dropped");
  return zvlogger::TLogLevel::ZV_ERROR < zvlogger::TLogLevel::ZV_INFO;
}

bool UseNetKinds() { return zvtypes::Bssid::Create()->toString().equals(u"00-00-00-00-00-00"); }

bool UseUsageStats() {
  SPtr<zvbehave::PendingItems> pending = zvbehave::PendingItems::Create();
  pending->AddMeasurement(*zvbehave::Measurement::Create());
  // A default measurement must have sessType 3 and be kept as the one pending item.
  return pending->Count() == 1 && pending->Measurements().get(0)->sessType == 3;
}

// The host bridge's services, without the process-wide facade (which would use the real
// install folder).
bool UseHostBridge() {
  SPtr<zvthrd::CriticalItf> lock = CZavoThreadFactory().CreateCritical();
  zvthrd::AutoLocker outer(lock);
  // Locking the same lock again on the same thread would deadlock unless CreateCritical's lock is
  // recursive.
  zvthrd::AutoLocker inner(lock);  // recursive
  CZavoFileMgr files;
  return files.FolderExists(u"/") && !files.FileExists(u"/no such file.bin");
}

}  // namespace

int main() {
  struct Check {
    const char* library;
    bool (*use)();
  };
  const Check checks[] = {
      {"CoreKit", UseCoreKit},       {"MsgCodec", UseMsgCodec},     {"OsLayer", UseOsLayer},
      {"SharedBase", UseSharedBase}, {"StateStore", UseStateStore}, {"Toolbox", UseToolbox},
      {"Tasking", UseTasking},       {"DiskIo", UseDiskIo},         {"TraceLog", UseTraceLog},
      {"NetKinds", UseNetKinds},     {"UsageStats", UseUsageStats},
      {"HostBridge", UseHostBridge},
  };
  for (const Check& check : checks) {
    // Checks run in table order, and the first failure prints its library and exits with 1 without
    // running the rest.
    if (!check.use()) {
      std::printf("consumer: %s failed\n", check.library);
      return 1;
    }
  }
  std::puts("consumer ok");
  return 0;
}
