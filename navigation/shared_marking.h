// Answers: reference::mark_obstacle(x, y, id), cell for cell.
// Invariant: no wall changes within a tick; every occupancy change reported.
// Stale at a tick's start; fed by the hooks of agent_step_hooks.h.
//
// The obstacle marking the agent step runs: a group met more than once in a
// tick is found from the tick's wall pieces and the agents' cells between
// them (group_search.h), the group found kept for the next marking
// (kept_group.h), the rest filled plainly (obstacle_fill.h), as the tick's
// account decides (marking_account.h).
#pragma once

#include <cstdint>

#include "navigation/kept_group.h"
#include "navigation/wall_pieces.h"

namespace handrail {

// Called first thing for every id, with true when the id begins a new tick
// (before which walls may have been edited): what was numbered and kept is
// dropped then, unless the account keeps the pieces.
void shared_marking_begin_step(bool new_tick);

// Writes id into mark_grid at exactly the cells fill_obstacle(x, y, id)
// would mark, under the same requirements, given that within one tick no
// wall changes and every change the agent step makes to occupancy is
// reported below.
void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id);

// Called just after occupancy_grid at (x, y) was set to 0, and just after
// it was set to an agent's id.
inline void shared_marking_cell_freed(std::int32_t x, std::int32_t y) {
  kept_group_cell_freed(x, y);
}
inline void shared_marking_cell_taken(std::int32_t x, std::int32_t y) {
  wall_pieces_cell_taken(x, y);
  kept_group_cell_taken(x, y);
}

}  // namespace handrail
