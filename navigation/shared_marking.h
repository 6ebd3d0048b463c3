// Marking shared among the agents of one movement tick: the obstacle marked
// last is remembered as a set of cells and kept equal to the connected
// group it stands for while agents leave and enter cells, so that the next
// agent that meets the same obstacle re-marks it without a fill.
#pragma once

#include <cstdint>

namespace handrail {

// Called by agent_step first thing for every id, with true when the id
// begins a new tick (before which walls may have been edited): whatever was
// remembered is dropped then.
void shared_marking_begin_step(bool new_tick);

// Writes id into mark_grid at exactly the cells mark_obstacle(x, y, id)
// would mark, under the same requirements. Within one tick (nothing
// changing occupancy but agent_step, which reports every change below) it
// reuses the set marked before when (x, y) is occupied and lies in it.
void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id);

// False from the start of a tick until its first set is made: most ticks
// of open ground make none, and their reports below then cost one read,
// inlined into agent_step.
extern bool shared_marking_has_made_a_set;

void update_sets_for_freed_cell(std::int32_t x, std::int32_t y);
void update_sets_for_taken_cell(std::int32_t x, std::int32_t y);

// Called by agent_step just after it set occupancy_grid at (x, y) to 0, and
// just after it set it to an agent's id.
inline void shared_marking_cell_freed(std::int32_t x, std::int32_t y) {
  if (shared_marking_has_made_a_set) update_sets_for_freed_cell(x, y);
}
inline void shared_marking_cell_taken(std::int32_t x, std::int32_t y) {
  if (shared_marking_has_made_a_set) update_sets_for_taken_cell(x, y);
}

}  // namespace handrail
