// Marking shared among the agents of one movement tick: once a group has
// been met more than once, its walls are taken as the tick's wall pieces,
// numbered once, and a marking finds its group from them and the agents'
// cells between them instead of filling it again.
#pragma once

#include <cstdint>

namespace handrail {

// Called by agent_step first thing for every id, with true when the id
// begins a new tick (before which walls may have been edited): whatever was
// numbered is dropped then.
void shared_marking_begin_step(bool new_tick);

// Writes id into mark_grid at exactly the cells mark_obstacle(x, y, id)
// would mark, under the same requirements, given that within one tick no
// wall changes and every cell taken by an agent is reported to
// wall_pieces_cell_taken.
void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id);

}  // namespace handrail
