// Answers: both reference::probe_side answers, for the same question again.
// Invariant: the grid's version, or every cell the pair read, is unchanged.
// Stale when an agent moves or the grid is edited; fed by the step's hooks.
//
// Probe answers kept from one tick to the next. A probe writes nothing and
// reads only the occupancy grid and the cells its agent marked, which follow
// from the occupancy and the cell the marking started from; so while no cell
// of the occupancy grid has changed, an agent that probes again from the
// same cell, heading, goal and marking start gets the same two answers.
#pragma once

#include <cstdint>

namespace handrail {

// The agent's situation when it sends its probes.
struct ProbeQuestion {
  std::int32_t x;
  std::int32_t y;
  std::int32_t heading;
  std::int32_t goal_x;
  std::int32_t goal_y;
  std::int32_t mark_x;  // where its obstacle marking started
  std::int32_t mark_y;
};

// Called by agent_step first thing for every id, with true when the id
// begins a new tick (before which walls may have been edited).
void probe_memory_begin_step(bool new_tick);

// Called by agent_step when an agent has moved from one cell to another.
void probe_memory_agent_moved(std::int32_t from_x, std::int32_t from_y,
                              std::int32_t to_x, std::int32_t to_y,
                              std::int32_t id);

// The answers agent id got to the same question while the occupancy grid
// was as it is now: true, with left and right set; else false.
bool recall_probes(std::int32_t id, const ProbeQuestion& question,
                   std::int32_t& left, std::int32_t& right);
void remember_probes(std::int32_t id, const ProbeQuestion& question,
                     std::int32_t left, std::int32_t right);

}  // namespace handrail
