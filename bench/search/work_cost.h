// The work of one movement tick as the navigation counts it, and a cost
// model that weighs the counts into an estimated time. The search scores
// layouts by the model, which a loaded machine does not disturb, and
// confirms the worst by timing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fixtures/layouts/layout.h"
#include "navigation/work_counts.h"

namespace bench {

// Builds the layout, runs warm_up ticks, then counts the work of the next;
// with after_click, of the next after a click beside the layout's goal.
handrail::WorkCounts count_layout_tick(const Layout& layout,
                                       std::int32_t warm_up,
                                       bool after_click = false);

// The estimated time of a tick that did this work, in microseconds.
double modelled_tick_us(const handrail::WorkCounts& counts);

// The weights of a least-squares fit of ticks' times to their counts, in
// nanoseconds per unit: a fixed part first, then one per count in the
// order of COST_COUNT_NAMES; and how much of the times' spread the fit
// explains (1 for a perfect fit).
inline constexpr std::size_t COST_TERMS = 7;
inline constexpr const char* COST_COUNT_NAMES[COST_TERMS] = {
    "fixed",           "markings",           "cells_filled",
    "cells_rewritten", "connectivity_cells", "wall_steps",
    "line_cells"};
struct CostFit {
  std::array<double, COST_TERMS> ns{};
  double explained = 0;
};
CostFit fit_cost_model(const std::vector<handrail::WorkCounts>& counts,
                       const std::vector<double>& times_us);

}  // namespace bench
