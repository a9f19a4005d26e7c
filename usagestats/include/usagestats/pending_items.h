// PendingItems: copies of the items concluded while a behaviour report is outstanding, kept in
// the order they came until the report is acknowledged.
#pragma once

#include <corekit/array.h>
#include <corekit/sptr.h>
#include <corekit/unknown.h>
#include <usagestats/event.h>
#include <usagestats/measurement.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave {

class USAGESTATS_EXPORT PendingItems final : public zvlang::ZvUnknownItf {
 public:
  using MeasurementArray = zvlang::CZvArray<SPtr<Measurement>>;
  using EventArray = zvlang::CZvArray<SPtr<Event>>;

  // Empty, with both arrays. Throws OutOfMemoryError.
  static SPtr<PendingItems> Create();

  int AddRef() const override;
  int Release() const override;

  // Append a copy of the item, so later changes to it do not reach the list; 0. Throw
  // OutOfMemoryError, and then the list is unchanged.
  int32_t AddMeasurement(const Measurement& measurement);
  int32_t AddEvent(const Event& event);
  // Measurements plus events.
  int32_t Count() const;
  // In insertion order.
  const MeasurementArray& Measurements() const { return *mMeasurements; }
  const EventArray& Events() const { return *mEvents; }
  void Clear();

 private:
  PendingItems();
  ~PendingItems();

  mutable int32_t mRefCount = 0;
  SPtr<MeasurementArray> mMeasurements;
  SPtr<EventArray> mEvents;
};

}  // namespace zvbehave
