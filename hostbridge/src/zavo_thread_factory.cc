/*
 * Creates critical sections for the threading layer, allocating with nothrow so that running out
 * of memory traces one error line before it throws.
 */
#include <corekit/throwable.h>
#include <hostbridge/zavo_threads.h>

#include <new>

#include "trace.h"

CZavoThreadFactory::CZavoThreadFactory() = default;
CZavoThreadFactory::~CZavoThreadFactory() = default;

SPtr<zvthrd::CriticalItf> CZavoThreadFactory::CreateCritical() {
  CZavoCritical* critical = new (std::nothrow) CZavoCritical;
  if (!critical) {
    hostbridge_internal::TraceLine(LTM_CROSS_PLATFORM, hostbridge_internal::kUnitThreadFactory, 1,
                                   LTDL_ERROR, 1356, u"");
    // A plain Throwable with no message is thrown here, not an out-of-memory error.
    throw zvlang::Throwable();
  }
  return SPtr<zvthrd::CriticalItf>(critical);
}
