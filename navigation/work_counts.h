// Counts of the navigation's work, for the benchmarks' cost model. They are
// compiled in only where HANDRAIL_COUNT_WORK is defined, which is the
// worst-case search's own build of the navigation; in the program every
// COUNT_WORK line is empty.
#pragma once

#include <cstdint>

namespace handrail {

struct WorkCounts {
  std::int32_t cells_filled;        // cells a fill marked or numbered
  std::int32_t cells_rewritten;     // cells of wall pieces written
  std::int32_t connectivity_cells;  // agents' cells and listed neighbours
                                    // looked at to find groups by pieces
  std::int32_t wall_steps;          // wall steps of probes and walkers
  std::int32_t line_cells;          // mark cells read by line tests
  std::int32_t line_tests;          // line tests, walked or remembered
  std::int32_t markings;            // obstacle markings of agents
};

#ifdef HANDRAIL_COUNT_WORK
extern WorkCounts work_counts;
#define COUNT_WORK(field, amount) (::handrail::work_counts.field += (amount))
#else
#define COUNT_WORK(field, amount) static_cast<void>(0)
#endif

}  // namespace handrail
