// Benchmark worlds as data.
#include "bench/layouts/layout.h"

#include "tests/support/arena_builders.h"

namespace bench {

using namespace handrail;

namespace {

// Checks a layout, builds the world from it, and reads the current world back into one. Layouts
// count agents from 0 and the world from 1, so each crossing between them adds one. build_layout
// does no checking itself and relies on layout_problem having returned an empty text.
std::string cell_text(const Cell& cell) {
  std::string text = "(";  // appended, not added to a literal: GCC 12 -O3
  text += std::to_string(cell.x);  // warns about the latter (-Wrestrict)
  text += ", ";
  text += std::to_string(cell.y);
  return text + ")";
}

}  // namespace

std::string layout_problem(const Layout& layout) {
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      if (layout.wall[x][y] && !is_interior(x, y)) {
        return "wall on the border at " + cell_text({x, y});
      }
    }
  }
  if (!is_interior(layout.goal.x, layout.goal.y)) {
    return "goal " + cell_text(layout.goal) + " outside the interior";
  }
  bool taken[ARENA_WIDTH][ARENA_HEIGHT] = {};
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) {
    const Cell& cell = layout.agents[k];
    const std::string name =
        "agent " + std::to_string(k + 1) + " at " + cell_text(cell);
    // The bounds come first because the cell indexes wall and taken next.
    if (!is_interior(cell.x, cell.y)) return name + " outside the interior";
    if (layout.wall[cell.x][cell.y]) return name + " on a wall";
    if (taken[cell.x][cell.y]) return name + " on another agent";
    taken[cell.x][cell.y] = true;
  }
  return "";
}

void build_layout(const Layout& layout) {
  arena::start_empty_arena();
  // Visits interior cells only, so a wall marked on the border would be left out without notice.
  for (std::int32_t x = INTERIOR_MIN_X; x <= INTERIOR_MAX_X; ++x) {
    for (std::int32_t y = INTERIOR_MIN_Y; y <= INTERIOR_MAX_Y; ++y) {
      if (layout.wall[x][y]) arena::add_wall(x, y);
    }
  }
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) {
    arena::add_agent(k + 1, layout.agents[k].x, layout.agents[k].y);
  }
  arena::send_all_agents(layout.goal.x, layout.goal.y);
}

Layout current_layout() {
  Layout layout;
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      // Only walls count, so a cell holding an agent is recorded as free.
      layout.wall[x][y] = occupancy_grid[x][y] == WALL_CELL;
    }
  }
  // A layout has a single goal, so agent 1's stands for everyone's, and differing goals of other
  // agents are not kept.
  layout.goal = {agents[1].goal_x, agents[1].goal_y};
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) {
    layout.agents[k] = {agents[k + 1].x, agents[k + 1].y};
  }
  return layout;
}

}  // namespace bench
