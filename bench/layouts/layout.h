// A benchmark world as data: the walls, the goal and the 100 agents' cells.
// Layout files hold it as text, the worst-case search makes and changes it,
// and the benchmarks and the equivalence test build the world from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/world_state.h"

namespace bench {

struct Cell {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Layout {
  // wall[x][y]; the border ring is never a wall.
  std::array<std::array<bool, handrail::ARENA_HEIGHT>, handrail::ARENA_WIDTH>
      wall{};
  Cell goal;
  std::array<Cell, handrail::AGENT_COUNT> agents;  // agent k + 1 at agents[k]
};

// "" when the layout can be built: goal and agents in the interior, agents
// on distinct free cells, no wall on the border ring; else what is wrong.
std::string layout_problem(const Layout& layout);

// Builds the world from a layout that has no problem: an empty arena, its
// walls, then every agent on a fresh leg to the goal and the cursor shown.
void build_layout(const Layout& layout);

// The world's walls and agents as a layout, with agent 1's goal.
Layout current_layout();

}  // namespace bench
