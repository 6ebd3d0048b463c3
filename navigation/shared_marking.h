// Marking shared among the agents of one movement tick: once a group has
// been met more than once, its walls are taken as the tick's wall pieces,
// numbered once, and a marking finds its group from them and the agents'
// cells between them instead of filling it again.
#pragma once

#include <cstdint>

#include "navigation/wall_pieces.h"

namespace handrail {

// Called by agent_step first thing for every id, with true when the id
// begins a new tick (before which walls may have been edited): whatever was
// numbered is dropped then.
void shared_marking_begin_step(bool new_tick);

// Writes id into mark_grid at exactly the cells mark_obstacle(x, y, id)
// would mark, under the same requirements, given that within one tick no
// wall changes and every change agent_step makes to occupancy is reported
// below. The group a marking found is kept for the next while the cells
// that leave and join it tell that it stays whole.
void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id);

// False while no group is kept: most ticks of open ground keep none, and
// the reports below then cost one read, inlined into agent_step.
extern bool group_kept;

void update_group_for_freed_cell(std::int32_t x, std::int32_t y);
void update_group_for_taken_cell(std::int32_t x, std::int32_t y);

// Called by agent_step just after it set occupancy_grid at (x, y) to 0, and
// just after it set it to an agent's id.
inline void shared_marking_cell_freed(std::int32_t x, std::int32_t y) {
  if (group_kept) update_group_for_freed_cell(x, y);
}
inline void shared_marking_cell_taken(std::int32_t x, std::int32_t y) {
  if (group_kept || wall_pieces_numbered) update_group_for_taken_cell(x, y);
}

}  // namespace handrail
