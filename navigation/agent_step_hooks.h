// The agent step's calls into the caches, each named for what it reports
// or asks, so that agent_step.cpp reads as the plain rule does
// (reference/agent_step.cpp) with these calls where the caches listen.
#pragma once

#include <cstdint>

#include "navigation/detour_probe.h"
#include "navigation/probe_memory.h"
#include "navigation/shared_marking.h"
#include "shell/world_state.h"

namespace handrail {

// Ids come in increasing order within a tick, so a lower or equal one
// begins a new tick, before which walls may have been edited.
inline std::int32_t last_step_id = 0;

// First thing for every id, at rest or not.
inline void caches_begin_step(std::int32_t id) {
  const bool new_tick = id <= last_step_id;
  last_step_id = id;
  if (!new_tick) return;  // both have work only when a tick begins
  shared_marking_begin_step(true);
  probe_memory_begin_step(true);
}

// Just after occupancy_grid at (x, y) was set to 0.
inline void caches_cell_freed(std::int32_t x, std::int32_t y) {
  shared_marking_cell_freed(x, y);
}

// Just after occupancy_grid at (x, y) was set to the stepping agent's id.
inline void caches_cell_taken(std::int32_t x, std::int32_t y) {
  shared_marking_cell_taken(x, y);
}

// At the end of the step, with the agent's cells before and after it.
inline void caches_step_done(std::int32_t from_x, std::int32_t from_y,
                             std::int32_t to_x, std::int32_t to_y,
                             std::int32_t id) {
  if (to_x != from_x || to_y != from_y) {
    probe_memory_agent_moved(from_x, from_y, to_x, to_y, id);
  }
}

// Both probes, left first, as probe_side answers them, taken from the probe
// memory when the agent asked the same on the same grid. They write
// nothing, so answers to the same question on the same grid are as good as
// new ones. Only an agent that found no way round asks the same again (it
// starts a new leg where it stands), so only such answers are kept: keeping
// others would cost a copy of the grid a tick for nothing.
inline void probe_both_sides(const Agent& agent, std::int32_t id,
                             std::int32_t heading, std::int32_t mark_x,
                             std::int32_t mark_y, std::int32_t& left_count,
                             std::int32_t& right_count) {
  const ProbeQuestion question{agent.x,      agent.y, heading, agent.goal_x,
                               agent.goal_y, mark_x,  mark_y};
  if (recall_probes(id, question, left_count, right_count)) return;
  left_count = probe_side(FOLLOW_LEFT, agent.x, agent.y, heading, agent.goal_x,
                          agent.goal_y, id);
  right_count = probe_side(FOLLOW_RIGHT, agent.x, agent.y, heading,
                           agent.goal_x, agent.goal_y, id);
  if (left_count == NO_ROUTE && right_count == NO_ROUTE) {
    remember_probes(id, question, left_count, right_count);
  }
}

}  // namespace handrail
