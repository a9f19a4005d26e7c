// A behaviour manager that writes down every notification it is given, as one line of text,
// and can be told to refuse or fail.
#pragma once

#include <corekit/sptr.h>
#include <usagestats/behavior_mgr.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace hostbridge_testing {

// One text per notification: the class name and its fields, as
//   "ZavoStart state=2 wifi=100/200 cnr=7 mode=0 cellOn=1 cell=3/4 bssid=00-11-22-33-44-C5".
std::string Describe(const zvbehave::notif::BaseNotif& n);

class RecordingManager final : public zvbehave::BehaviorMgrItf {
 public:
  static SPtr<RecordingManager> Create() { return SPtr<RecordingManager>(new RecordingManager); }

  int AddRef() const override { return ++mRefCount; }
  int Release() const override {
    const int count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }
  void Notify(const zvbehave::notif::BaseNotif& n) override;
  bool HasReport() override;
  int32_t GetReport(zavo::cl::ReqBehavior& report, int64_t reportTime) override;
  void SetMaxItems(int32_t n) override;

  std::vector<std::string> Notes() const;
  // The local time each notification carried.
  std::vector<int64_t> Times() const;
  void Clear();

  // What the manager answers and whether it throws (a zvlang::RuntimeException).
  std::atomic<bool> hasReport{false};
  std::atomic<int32_t> reportResult{0};
  std::atomic<bool> throwOnNotify{false};
  std::atomic<bool> throwOnReport{false};
  std::atomic<bool> refuseMaxItems{false};
  std::atomic<int32_t> maxItems{1000};
  // The GMT time of the last SyncTime.
  std::atomic<int64_t> lastGmt{0};
  // How many threads were inside at once, at most: the host must deliver one at a time.
  std::atomic<int> mostInside{0};

 private:
  RecordingManager() = default;
  ~RecordingManager() = default;

  mutable std::atomic<int> mRefCount{0};
  std::atomic<int> mInside{0};
  mutable std::mutex mMutex;
  std::vector<std::string> mNotes;
  std::vector<int64_t> mTimes;
};

}  // namespace hostbridge_testing
