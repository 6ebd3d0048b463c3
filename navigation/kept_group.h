// Answers: reference::mark_obstacle's cells again, from the last group kept.
// Invariant: every member occupied and joined, once waiting cells joined.
// Stale when a member is freed or a cell beside it taken; fed by the hooks.
//
// The group the last marking by pieces found, kept for the next marking of
// the tick that starts in it. A member freed by the agent step leaves it at
// once when its ring of eight neighbours shows that the rest stays joined;
// anything else drops the group. Cells taken since its last use join it,
// with what they join to it, when it is next used. Dropped at every tick's
// start, as walls may have been edited before it.
#pragma once

#include <cstdint>

namespace handrail {

// False while no group is kept: most ticks of open ground keep none, and
// the reports below then cost one read, inlined into the agent step.
extern bool group_kept;

// Finds the group of the occupied cell (x, y) by pieces: the kept group,
// brought up to date, when (x, y) is in it, else afresh, and keeps it;
// false when pieces cannot serve, and nothing is kept then.
bool find_group_and_keep(std::int32_t x, std::int32_t y);

// Nothing is kept from now on: the next marking by pieces searches afresh.
void drop_kept_group();

void update_group_for_freed_cell(std::int32_t x, std::int32_t y);
void update_group_for_taken_cell(std::int32_t x, std::int32_t y);

// Called just after occupancy_grid at (x, y) was set to 0, and just after
// it was set to an agent's id.
inline void kept_group_cell_freed(std::int32_t x, std::int32_t y) {
  if (group_kept) update_group_for_freed_cell(x, y);
}
inline void kept_group_cell_taken(std::int32_t x, std::int32_t y) {
  if (group_kept) update_group_for_taken_cell(x, y);
}

}  // namespace handrail
