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

// The tick after a click beside the layout's goal, timed `times` times in
// each form in turn: each time the world after the warm-up is put back, runs
// warm_up more ticks in the shipped form with the old goal, untimed, so
// that what the navigation keeps from tick to tick is of that goal as in a
// session, and then the click and the timed tick. Every time is a tick
// whose questions are new, not one asked in the time before.
TickTimes time_click_tick(const Layout& layout, std::int32_t warm_up,
                          std::int32_t times, bool both_forms);

}  // namespace bench
