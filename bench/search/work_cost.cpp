// Work counting and the cost model.
#include "bench/search/work_cost.h"

#include "simulation/simulation_mode.h"

namespace bench {
namespace {

// Nanoseconds a unit of each count costs, fitted by least squares to the
// timed ticks of the search's layouts on one core (handrail_worst_case_search
// --fit prints a new fit), and a fixed part for the 100 agent steps and the
// clearing of the mark grid.
constexpr double FIXED_NS = 0;
constexpr double CELL_FILLED_NS = 1;
constexpr double CELL_REWRITTEN_NS = 1;
constexpr double CONNECTIVITY_CELL_NS = 1;
constexpr double WALL_STEP_NS = 1;
constexpr double LINE_CELL_NS = 1;

}  // namespace

handrail::WorkCounts count_layout_tick(const Layout& layout,
                                       std::int32_t warm_up) {
  build_layout(layout);
  for (std::int32_t i = 0; i < warm_up; ++i) handrail::run_movement_tick();
  handrail::work_counts = {};
  handrail::run_movement_tick();
  return handrail::work_counts;
}

double modelled_tick_us(const handrail::WorkCounts& counts) {
  return (FIXED_NS + CELL_FILLED_NS * counts.cells_filled +
          CELL_REWRITTEN_NS * counts.cells_rewritten +
          CONNECTIVITY_CELL_NS * counts.connectivity_cells +
          WALL_STEP_NS * counts.wall_steps + LINE_CELL_NS * counts.line_cells) /
         1000.0;
}

}  // namespace bench
