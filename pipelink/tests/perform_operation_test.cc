// PerformOperation pauses through the platform's clock. This program defines
// NTimeMan::ZavoSleep itself, which takes the place of OsLayer's for PipeLink's calls, and
// records them instead of sleeping.
#include <gtest/gtest.h>
#include <oslayer/time_man.h>
#include <pipelink/internal_test_operation.h>

#include <optional>
#include <vector>

namespace {
std::vector<uint32_t> gSleeps;
}  // namespace

namespace NTimeMan {
void ZavoSleep(uint32_t milliseconds) { gSleeps.push_back(milliseconds); }
}  // namespace NTimeMan

namespace {

using zavo::CInternalTestOperation;
using zavo::CInternalTestOperator;

TEST(PerformOperationTest, SleepsOnlyForAPresentTime) {
  struct Case {
    const char* name;
    std::optional<int32_t> set;
    bool reset;
    std::vector<uint32_t> sleeps;
  } cases[] = {
      {"absent", std::nullopt, false, {}},
      {"250 ms", 250, false, {250}},
      {"0 ms", 0, false, {0}},
      {"set and then reset", 250, true, {}},
      // Passed on unsigned, -1 would be a pause of some 49 days.
      {"negative", -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSleeps.clear();
    CInternalTestOperator op;
    if (c.set) op.SetSleep(*c.set);
    if (c.reset) op.ResetSleep();
    CInternalTestOperation::PerformOperation(op);
    EXPECT_EQ(gSleeps, c.sleeps);
  }
}

}  // namespace
