/*
 * Measurement is the second reference-counted storage item and is built the same way as Event:
 * factories that raise OutOfMemoryError when allocation fails, a Release that deletes the object
 * itself, and a field-by-field Copy. Both constructors create a separate Bssid object for each
 * instance. Copy and ReadFrom fill that object's bytes, so no Bssid is shared between instances.
 * Reset sets the values of a fresh record, and WriteTo and ReadFrom keep one fixed field order.
 */
#include <corekit/throwable.h>
#include <usagestats/measurement.h>

#include <new>

namespace zvbehave {

SPtr<Measurement> Measurement::Create() {
  Measurement* m = new (std::nothrow) Measurement;
  if (!m) zvlang::OutOfMemoryError::ThrowInstance();
  return SPtr<Measurement>(m);
}

SPtr<Measurement> Measurement::Create(const Measurement& other) {
  Measurement* m = new (std::nothrow) Measurement(other);
  if (!m) zvlang::OutOfMemoryError::ThrowInstance();
  return SPtr<Measurement>(m);
}

// The bssid is created in the initialiser list because Reset calls bssid->Zero and needs the
// object to exist.
Measurement::Measurement() : bssid(zvtypes::Bssid::Create()) { Reset(); }

// The copy constructor also creates its own bssid before calling Copy, which writes into it. Copy
// assigns every field that Reset sets, so no field keeps an uninitialised value.
Measurement::Measurement(const Measurement& other) : bssid(zvtypes::Bssid::Create()) {
  Copy(other);
}

Measurement::~Measurement() = default;

int Measurement::AddRef() const { return ++mRefCount; }

int Measurement::Release() const {
  const int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

int32_t Measurement::GetType() const { return TStorageItemType::MEASUREMENT; }

// Times, duration, cnu, bw and connDev start at -1, while cnr, the four byte counters and the
// device bitmask start at 0. recType 1 and sessType 3 are the values of a fresh record.
void Measurement::Reset() {
  recType = 1;
  cnu = -1;
  cnr = 0;
  crTmSrvr = -1;
  crTmLcl = -1;
  duration = -1;
  sessType = 3;
  wifiRx = 0;
  wifiTx = 0;
  cellRx = 0;
  cellTx = 0;
  totalConnTm = -1;
  apConnTm = -1;
  bw = -1;
  connDev = -1;
  connDevBitmask = 0;
  bssid->Zero();
}

void Measurement::Copy(const Measurement& other) {
  // A self-copy returns early instead of copying the bssid onto itself.
  if (&other == this) return;
  recType = other.recType;
  cnu = other.cnu;
  cnr = other.cnr;
  crTmSrvr = other.crTmSrvr;
  crTmLcl = other.crTmLcl;
  duration = other.duration;
  sessType = other.sessType;
  wifiRx = other.wifiRx;
  wifiTx = other.wifiTx;
  cellRx = other.cellRx;
  cellTx = other.cellTx;
  totalConnTm = other.totalConnTm;
  apConnTm = other.apConnTm;
  bw = other.bw;
  connDev = other.connDev;
  connDevBitmask = other.connDevBitmask;
  bssid->Copy(other.bssid);
}

// measurement := recType:int32 cnu:int64 cnr:int64 bssid:byte[6] crTmSrvr:int64 crTmLcl:int64
//                duration:int64 sessType:int32 wifiRx:int64 wifiTx:int64 cellRx:int64
//                cellTx:int64 totalConnTm:int64 apConnTm:int64 bw:int32 connDev:int32
//                connDevBitmask:int64
// Integers in the file service's typed layout (little-endian); the bssid as its raw bytes.
void Measurement::WriteTo(SPtr<zvfile::WriteFileItf>& file) const {
  file->WriteInt32(recType);
  file->WriteInt64(cnu);
  file->WriteInt64(cnr);
  // The bssid goes out as Length() raw bytes with no count in front, so ReadFrom depends on
  // Bssid::LENGTH matching that length.
  file->Write(bssid->Value(), bssid->Length());
  file->WriteInt64(crTmSrvr);
  file->WriteInt64(crTmLcl);
  file->WriteInt64(duration);
  file->WriteInt32(sessType);
  file->WriteInt64(wifiRx);
  file->WriteInt64(wifiTx);
  file->WriteInt64(cellRx);
  file->WriteInt64(cellTx);
  file->WriteInt64(totalConnTm);
  file->WriteInt64(apConnTm);
  file->WriteInt32(bw);
  file->WriteInt32(connDev);
  file->WriteInt64(connDevBitmask);
}

void Measurement::ReadFrom(SPtr<zvfile::ReadFileItf>& file) {
  recType = file->ReadInt32();
  cnu = file->ReadInt64();
  cnr = file->ReadInt64();
  char bytes[zvtypes::Bssid::LENGTH];
  // A short read throws EOFException before the bssid is touched. The fields read before it keep
  // their new values.
  if (file->Read(bytes, zvtypes::Bssid::LENGTH) != zvtypes::Bssid::LENGTH) {
    throw zvio::EOFException(zvlang::CZvString(u"Short bssid"));
  }
  bssid->Set(bytes, zvtypes::Bssid::LENGTH);
  crTmSrvr = file->ReadInt64();
  crTmLcl = file->ReadInt64();
  duration = file->ReadInt64();
  sessType = file->ReadInt32();
  wifiRx = file->ReadInt64();
  wifiTx = file->ReadInt64();
  cellRx = file->ReadInt64();
  cellTx = file->ReadInt64();
  totalConnTm = file->ReadInt64();
  apConnTm = file->ReadInt64();
  bw = file->ReadInt32();
  connDev = file->ReadInt32();
  connDevBitmask = file->ReadInt64();
}

}  // namespace zvbehave
