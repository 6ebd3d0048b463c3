// Detour probes: how far an agent would have to walk around the obstacle on
// one side before its straight line to the goal clears it.
#pragma once

#include <cstdint>

namespace handrail {

constexpr std::int32_t PROBE_LIMIT = 500;  // most wall steps of one probe
constexpr std::int32_t NO_ROUTE = 32767;   // probe found no way round

// What the last probe of a side read, when it was asked to record it,
// enough to tell later whether it would answer the same: the cell and
// heading it stood at before each step (a step reads only neighbours of
// that cell, from the first it tries to the one it moves into). Every cell
// it stood on after its first step, and the one it stopped on when that
// cell's line test found the line blocked, had its line test blocked at
// the cell that the line test remembers for it. Cells are numbers
// x * 128 + y.
struct ProbeTrail {
  std::int32_t id;     // the prober's; 0 when the last probe recorded none
  std::int32_t steps;  // entries of walker_states: cell * 8 + heading
  std::int32_t walker_states[PROBE_LIMIT];
  std::int32_t last_blocked_cell;  // -1 when the last step had no line test
};
const ProbeTrail& last_probe_trail(std::int32_t side);

// Probes of id record their trails from now on (0: no probe does).
void record_probe_trails_of(std::int32_t id);

// Walks a probe from (x, y) with heading by the wall step of side
// (FOLLOW_LEFT or FOLLOW_RIGHT) around the obstacle marked with id. Returns
// the number of steps taken before the step whose cell sees the goal clear
// (0 to PROBE_LIMIT - 1), or NO_ROUTE when a step fails, leaves the interior
// or PROBE_LIMIT steps see no clear line. Writes neither grid nor any agent.
std::int32_t probe_side(std::int32_t side, std::int32_t x, std::int32_t y,
                        std::int32_t heading, std::int32_t goal_x,
                        std::int32_t goal_y, std::int32_t id);

}  // namespace handrail
