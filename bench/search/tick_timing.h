// Timing one movement tick of a layout, the same tick again and again: the
// world is put back to its state before the tick each time.
#pragma once

#include <cstdint>

#include "fixtures/layouts/layout.h"

namespace bench {

enum class Form { shipped, reference };

// Builds the layout, runs warm_up ticks in the shipped form, then times the
// next tick `times` times in each form in turn, shipped first. The fastest
// of a form's times filters out a loaded machine best.
struct TickTimes {
  double shipped_fastest_us = 0;
  double reference_fastest_us = 0;
  double shipped_median_us = 0;
  double reference_median_us = 0;
};
TickTimes time_layout_tick(const Layout& layout, std::int32_t warm_up,
                           std::int32_t times, bool both_forms);

}  // namespace bench
