// The behaviour manager: turns notifications into stored measurements and events, and the
// stored items into behaviour reports.
//
//   SPtr<BehaviorMgrItf> mgr = BehaveFactory::Create(installDir + u"/");
//   mgr->Notify(notif::CnrChange(nowMs, 4711));
//   zavo::cl::ReqBehavior report;
//   if (mgr->GetReport(report, nowMs) == 0) { /* send it */ }
//   mgr->Notify(notif::BehaviorReportDone(nowMs, accepted));
#pragma once

#include <corekit/sptr.h>
#include <corekit/string.h>
#include <corekit/unknown.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <usagestats/notifications.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave {

// Every operation takes the manager's own recursive lock for its whole run.
class USAGESTATS_EXPORT BehaviorMgrItf : public zvlang::ZvUnknownItf {
 public:
  // Codes outside 0 to 23 are ignored; a handler's failure is traced, never returned.
  virtual void Notify(const notif::BaseNotif& n) = 0;
  // Whether the store holds at least one item (items waiting in memory do not count).
  virtual bool HasReport() = 0;
  // Fills report from the store and marks it outstanding until a BehaviorReportDone.
  // 0, -1005 when the store is empty, or the store's read error after it purged itself.
  // reportTime is the host's current time, passed through to the store.
  virtual int32_t GetReport(zavo::cl::ReqBehavior& report, int64_t reportTime) = 0;
  // Limit on stored plus waiting items. Throws zvlang::IllegalArgumentException below 2 and
  // zvlang::IllegalStateException when the store already holds n - 1 items or more.
  virtual void SetMaxItems(int32_t n) = 0;

 protected:
  ~BehaviorMgrItf() = default;  // deleted only by its own Release
};

class USAGESTATS_EXPORT BehaveFactory {
 public:
  // dir ends with a path separator; "behave_storage.bin" and "behave_params.bin" are appended.
  // Null when the lock, the store or the parameters cannot be made. Throws
  // zvlang::IllegalStateException when no logger or thread factory is installed, and
  // zvlang::OutOfMemoryError.
  static SPtr<BehaviorMgrItf> Create(const zvlang::CZvString& dir);
};

}  // namespace zvbehave
