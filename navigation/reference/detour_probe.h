// Detour probes: how far an agent would have to walk around the obstacle on
// one side before its straight line to the goal clears it.
#pragma once

#include <cstdint>

namespace handrail::reference {

constexpr std::int32_t PROBE_LIMIT = 500;  // most wall steps of one probe
constexpr std::int32_t NO_ROUTE = 32767;   // probe found no way round

// Walks a probe from (x, y) with heading by the wall step of side
// (FOLLOW_LEFT or FOLLOW_RIGHT) around the obstacle marked with id. Returns
// the number of steps taken before the step whose cell sees the goal clear
// (0 to PROBE_LIMIT - 1), or NO_ROUTE when a step fails, leaves the interior
// or PROBE_LIMIT steps see no clear line. Writes neither grid nor any agent.
std::int32_t probe_side(std::int32_t side, std::int32_t x, std::int32_t y,
                        std::int32_t heading, std::int32_t goal_x,
                        std::int32_t goal_y, std::int32_t id);

}  // namespace handrail::reference
