// Measurement: one completed Wi-Fi connection, as stored and as reported (zavo::cl::MeasureReq).
#pragma once

#include <corekit/sptr.h>
#include <netkinds/bssid.h>
#include <usagestats/storage_item.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave {

// The fields carry the names of the wire fields they fill. Reset gives the values in the
// comments; the constructor allocates a zeroed bssid of the measurement's own and resets.
class USAGESTATS_EXPORT Measurement final : public StorageItemItf {
 public:
  // A new reset measurement. Throws OutOfMemoryError.
  static SPtr<Measurement> Create();
  // A new measurement holding a copy of other (its own bssid). Throws OutOfMemoryError.
  static SPtr<Measurement> Create(const Measurement& other);

  Measurement();
  // Every field; the bssid is a new object carrying the same value.
  Measurement(const Measurement& other);
  Measurement& operator=(const Measurement&) = delete;

  int AddRef() const override;
  int Release() const override;
  int32_t GetType() const override;  // TStorageItemType::MEASUREMENT
  // items-file measurement := recType:int32 cnu:int64 cnr:int64 bssid:byte[6] crTmSrvr:int64
  //   crTmLcl:int64 duration:int64 sessType:int32 wifiRx:int64 wifiTx:int64 cellRx:int64
  //   cellTx:int64 totalConnTm:int64 apConnTm:int64 bw:int32 connDev:int32
  //   connDevBitmask:int64
  void WriteTo(SPtr<zvfile::WriteFileItf>& file) const override;
  // Throws zvio::EOFException when the six bssid bytes are not all there.
  void ReadFrom(SPtr<zvfile::ReadFileItf>& file) override;
  virtual ~Measurement();

  void Reset();
  // Takes every field of other; the bssid keeps its own object and takes the value.
  void Copy(const Measurement& other);

  int32_t recType;         // 1
  int64_t cnu;             // -1
  int64_t cnr;             // 0
  int64_t crTmSrvr;        // -1; -1 while the server time was never synchronised
  int64_t crTmLcl;         // -1
  int64_t duration;        // -1
  int32_t sessType;        // 3 (mode not known)
  int64_t wifiRx;          // 0
  int64_t wifiTx;          // 0
  int64_t cellRx;          // 0; -1 when the cellular counter was negative
  int64_t cellTx;          // 0; likewise
  int64_t totalConnTm;     // -1; -1 in mode 1
  int64_t apConnTm;        // -1
  int32_t bw;              // -1
  int32_t connDev;         // -1
  int64_t connDevBitmask;  // 0
  SPtr<zvtypes::Bssid> bssid;  // zeroed, never null

 private:
  mutable int32_t mRefCount = 0;
};

}  // namespace zvbehave
