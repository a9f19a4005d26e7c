// Event: one notable moment (start, shutdown, item limit, version update, premium login), as
// stored and as reported (zavo::cl::EventReq).
#pragma once

#include <corekit/sptr.h>
#include <corekit/string.h>
#include <usagestats/storage_item.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave {

// Record types of events (recType); measurements carry 1.
struct TEventType {
  enum T {
    START = 2,
    SHUTDOWN = 3,
    LIMIT_EXCEEDED = 4,
    LIMIT_CLEARED = 5,
    VERSION_UPDATE = 6,
    PREMIUM_LOGIN_FAILURE = 9,
    PREMIUM_LOGIN_SUCCESS = 10
  };
};

// Only the constructor clears an event: the manager reuses one and overwrites some fields per
// event, so the others keep the values of the event before.
class USAGESTATS_EXPORT Event final : public StorageItemItf {
 public:
  // A new cleared event. Throws OutOfMemoryError.
  static SPtr<Event> Create();
  // A new event holding a copy of other. Throws OutOfMemoryError.
  static SPtr<Event> Create(const Event& other);

  Event();
  Event(const Event& other);
  Event& operator=(const Event&) = delete;

  int AddRef() const override;
  int Release() const override;
  int32_t GetType() const override;  // TStorageItemType::EVENT
  // items-file event := recType:int32 cnu:int64 evTmSrvr:int64 evTmLcl:int64 duration:int64
  //   clVer:int64 cnr:int64 ssid:utf8 failReason:int32
  void WriteTo(SPtr<zvfile::WriteFileItf>& file) const override;
  void ReadFrom(SPtr<zvfile::ReadFileItf>& file) override;
  virtual ~Event();

  // Takes every field of other.
  void Copy(const Event& other);

  int32_t recType = 0;
  int64_t cnu = 0;
  int64_t evTmSrvr = 0;  // 0 while the server time was never synchronised
  int64_t evTmLcl = 0;
  int64_t duration = 0;  // type 2: ms since the last shutdown; type 5: ms at the limit
  int64_t clVer = 0;     // type 6
  int64_t cnr = 0;       // types 9, 10
  zvlang::CZvString ssid;  // types 9, 10
  int32_t failReason = 0;  // type 9

 private:
  mutable int32_t mRefCount = 0;
};

}  // namespace zvbehave
