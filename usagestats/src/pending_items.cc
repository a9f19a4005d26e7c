/*
 * Keeps measurements and events waiting to be stored in two arrays, adding a fresh copy of each
 * item made by Create, and counts both arrays together in Count. Instances live on the heap with
 * an intrusive reference count.
 */
#include <corekit/throwable.h>
#include <usagestats/pending_items.h>

#include <new>

namespace zvbehave {

SPtr<PendingItems> PendingItems::Create() {
  PendingItems* items = new (std::nothrow) PendingItems;
  if (!items) zvlang::OutOfMemoryError::ThrowInstance();
  return SPtr<PendingItems>(items);
}

PendingItems::PendingItems()
    : mMeasurements(MeasurementArray::Create()), mEvents(EventArray::Create()) {}

PendingItems::~PendingItems() = default;

int PendingItems::AddRef() const { return ++mRefCount; }

int PendingItems::Release() const {
  const int count = --mRefCount;
  // When the count reaches zero the object deletes itself, so it must never live on the stack or
  // be touched after its last Release.
  if (count == 0) delete this;
  return count;
}

int32_t PendingItems::AddMeasurement(const Measurement& measurement) {
  mMeasurements->add(Measurement::Create(measurement));
  return 0;
}

int32_t PendingItems::AddEvent(const Event& event) {
  mEvents->add(Event::Create(event));
  return 0;
}

int32_t PendingItems::Count() const { return mMeasurements->size() + mEvents->size(); }

void PendingItems::Clear() {
  mMeasurements->clear();
  mEvents->clear();
}

}  // namespace zvbehave
