// A read-only copy of the world state, taken between passes: everything the
// inspector shows is computed from such a copy, never from the live tables.
#pragma once

#include <array>
#include <cstdint>

#include "shell/world_state.h"

namespace inspector {

using Grid =
    std::array<std::int32_t, handrail::ARENA_WIDTH * handrail::ARENA_HEIGHT>;
using AgentTable = std::array<handrail::Agent, handrail::AGENT_COUNT + 1>;

struct WorldSnapshot {
  Grid occupancy{};  // [x][y] flattened: x * ARENA_HEIGHT + y
  Grid marks{};      // the mark grid as the last movement tick left it
  AgentTable agents{};

  std::int32_t occupancy_at(std::int32_t x, std::int32_t y) const {
    return occupancy[index(x, y)];
  }
  std::int32_t mark_at(std::int32_t x, std::int32_t y) const {
    return marks[index(x, y)];
  }
  static std::size_t index(std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(x) * handrail::ARENA_HEIGHT +
           static_cast<std::size_t>(y);
  }
};

// Copies the grids and the agent table. Call only between passes (from a
// front end's turn at a check for a key); it reads, never writes.
WorldSnapshot take_snapshot();
void take_snapshot(WorldSnapshot& into);

// The agent table alone: what the tracker compares from pass to pass.
void copy_agents(AgentTable& into);
// The occupancy grid alone: with the agent table, what a tick starts from.
void copy_occupancy(Grid& into);

}  // namespace inspector
