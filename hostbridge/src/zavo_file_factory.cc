/*
 * Creates and destroys file managers for the caller. CreateFileMgr allocates with nothrow new and,
 * when that fails, traces and raises the library's out-of-memory error instead of returning null.
 * ReleaseFileMgr deletes only managers of this bridge's own type.
 */
#include <corekit/throwable.h>
#include <hostbridge/zavo_file_factory.h>

#include <new>

#include "trace.h"

namespace {

using hostbridge_internal::TraceLine;

template <class... Args>
void Trace(int32_t site, int32_t level, int32_t message, const char16_t* format,
           const Args&... args) {
  TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitFileFactory, site, level, message, format,
            args...);
}

}  // namespace

CZavoFileFactory::CZavoFileFactory() = default;
CZavoFileFactory::~CZavoFileFactory() = default;

zvfile::FileMgrItf* CZavoFileFactory::CreateFileMgr() {
  CZavoFileMgr* manager = new (std::nothrow) CZavoFileMgr;
  if (!manager) {
    Trace(1, LTDL_ERROR, 1215, u"");
    zvlang::OutOfMemoryError::ThrowInstance();
  }
  return manager;
}

void CZavoFileFactory::ReleaseFileMgr(zvfile::FileMgrItf*& manager) {
  if (!manager) {
    Trace(2, LTDL_ERROR, 1216, u"");
    return;
  }
  // Only managers made here are ours to delete.
  if (CZavoFileMgr* own = dynamic_cast<CZavoFileMgr*>(manager)) delete own;
  // The caller's pointer is cleared even when the cast fails, so a manager of another type is
  // dropped from the caller's view without being deleted.
  manager = nullptr;
}
