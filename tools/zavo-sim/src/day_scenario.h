// The built-in day: the text of tools/zavo-sim/day.scenario, compiled in.
#pragma once

namespace zavosim {

extern const char kDayScenario[];

}  // namespace zavosim
