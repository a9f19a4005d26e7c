/*
 * Event is a heap-allocated, reference-counted storage item. Both Create factories allocate with
 * nothrow new and turn a null result into the library's OutOfMemoryError instead of
 * std::bad_alloc, and Release deletes the object when its count falls to zero. Copying goes field
 * by field through Copy. WriteTo and ReadFrom handle the same nine fields in the same order, so a
 * record written by one reads back through the other.
 */
#include <corekit/throwable.h>
#include <usagestats/event.h>

#include <new>

namespace zvbehave {

SPtr<Event> Event::Create() {
  Event* e = new (std::nothrow) Event;
  if (!e) zvlang::OutOfMemoryError::ThrowInstance();
  return SPtr<Event>(e);
}

SPtr<Event> Event::Create(const Event& other) {
  Event* e = new (std::nothrow) Event(other);
  if (!e) zvlang::OutOfMemoryError::ThrowInstance();
  return SPtr<Event>(e);
}

Event::Event() = default;

// Copy assigns every data field, so the copy constructor needs no other initialisation.
Event::Event(const Event& other) { Copy(other); }

Event::~Event() = default;

int Event::AddRef() const { return ++mRefCount; }

// The object deletes itself when the count reaches zero, so it must not be used after a call that
// returns 0.
int Event::Release() const {
  const int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

// This tag is what storage uses to tell an event record from a measurement.
int32_t Event::GetType() const { return TStorageItemType::EVENT; }

void Event::Copy(const Event& other) {
  // A self-copy returns at once and changes nothing.
  if (&other == this) return;
  recType = other.recType;
  cnu = other.cnu;
  evTmSrvr = other.evTmSrvr;
  evTmLcl = other.evTmLcl;
  duration = other.duration;
  clVer = other.clVer;
  cnr = other.cnr;
  ssid = other.ssid;
  failReason = other.failReason;
}

// event := recType:int32 cnu:int64 evTmSrvr:int64 evTmLcl:int64 duration:int64 clVer:int64
//          cnr:int64 ssid:utf8 failReason:int32
// Integers and the string in the file service's typed layout (utf8 := count:int32 bytes).
void Event::WriteTo(SPtr<zvfile::WriteFileItf>& file) const {
  file->WriteInt32(recType);
  file->WriteInt64(cnu);
  file->WriteInt64(evTmSrvr);
  file->WriteInt64(evTmLcl);
  file->WriteInt64(duration);
  file->WriteInt64(clVer);
  file->WriteInt64(cnr);
  file->WriteUTF8(ssid);
  file->WriteInt32(failReason);
}

void Event::ReadFrom(SPtr<zvfile::ReadFileItf>& file) {
  recType = file->ReadInt32();
  cnu = file->ReadInt64();
  evTmSrvr = file->ReadInt64();
  evTmLcl = file->ReadInt64();
  duration = file->ReadInt64();
  clVer = file->ReadInt64();
  cnr = file->ReadInt64();
  ssid = file->ReadUTF8();
  failReason = file->ReadInt32();
}

}  // namespace zvbehave
