#include <usagestats/storage.h>

#include <msgcodec/zavo/cl/behavior.h>

namespace zvbehave {

const zvlang::CZvString Storage::backupSuffix(u".back");
const zvlang::CZvString Storage::updateInProgressSuffix(u".update");
const zvlang::CZvString Storage::metaSuffix(u".meta");
const zvlang::CZvString Storage::module(u"Behavior Storage");

// Not yet written: the store keeps nothing.
SPtr<Storage> Storage::Create(const zvlang::CZvString&) { return SPtr<Storage>(); }
Storage::Storage() = default;
Storage::~Storage() = default;
int Storage::AddRef() const { return ++mRefCount; }
int Storage::Release() const {
  const int count = --mRefCount;
  if (count == 0) delete this;
  return count;
}
int32_t Storage::StartTransaction() { return E_START_UNEXPECTED; }
int32_t Storage::CommitTransaction() { return E_NOT_IN_TRANSACTION; }
void Storage::Rollback() {}
int32_t Storage::Add(const SPtr<Measurement>&) { return E_ADD_NOT_IN_TRANSACTION; }
int32_t Storage::Add(const SPtr<Event>&) { return E_ADD_NOT_IN_TRANSACTION; }
int32_t Storage::GetData(zavo::cl::ReqBehavior&, int64_t, int64_t) const { return 0; }
int32_t Storage::NumItems() const { return mNumItems; }
void Storage::PurgeData() {}

}  // namespace zvbehave
