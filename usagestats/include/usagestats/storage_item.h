// StorageItemItf: an item the store writes to and reads from its items file.
#pragma once

#include <corekit/sptr.h>
#include <corekit/unknown.h>
#include <diskio/file_interfaces.h>
#include <usagestats/usagestats_export.h>

#include <cstdint>

namespace zvbehave {

// The kind of an item. The items file tags its records with numbers of its own (1 and 2).
struct USAGESTATS_EXPORT TStorageItemType {
  static constexpr int32_t MEASUREMENT = 0;
  static constexpr int32_t EVENT = 1;
};

// Virtual operations in slot order: AddRef, Release, GetType, WriteTo, ReadFrom; each concrete
// class adds its destructor after them, which Release calls when the count reaches 0.
class USAGESTATS_EXPORT StorageItemItf : public zvlang::ZvUnknownItf {
 public:
  virtual int32_t GetType() const = 0;
  // Appends the item's fields to an open write file. Throws what the file throws
  // (zvio::IOException).
  virtual void WriteTo(SPtr<zvfile::WriteFileItf>& file) const = 0;
  // Reads the fields back in the order WriteTo wrote them. Throws zvio::IOException.
  virtual void ReadFrom(SPtr<zvfile::ReadFileItf>& file) = 0;

 protected:
  ~StorageItemItf() = default;  // deleted only by its own Release
};

}  // namespace zvbehave
