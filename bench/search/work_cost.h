// The work of one movement tick as the navigation counts it, and a cost
// model that weighs the counts into an estimated time. The search scores
// layouts by the model, which a loaded machine does not disturb, and
// confirms the worst by timing.
#pragma once

#include <cstdint>

#include "bench/layouts/layout.h"
#include "navigation/work_counts.h"

namespace bench {

// Builds the layout, runs warm_up ticks, then counts the work of the next.
handrail::WorkCounts count_layout_tick(const Layout& layout,
                                       std::int32_t warm_up);

// The estimated time of a tick that did this work, in microseconds.
double modelled_tick_us(const handrail::WorkCounts& counts);

}  // namespace bench
