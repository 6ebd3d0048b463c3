// Line-of-sight test against one agent's marked obstacle.
#pragma once

#include <cstdint>

namespace handrail::reference {

// 1 when no cell of the straight line from (x, y), excluded, to the goal,
// included, holds id in mark_grid; else 0. Walks the line_step rule, so the
// cells read are those of the leg (x, y) -> goal. Reads mark_grid only:
// occupancy does not matter, and (x, y) == goal reads nothing and gives 1.
std::int32_t line_is_clear(std::int32_t x, std::int32_t y, std::int32_t goal_x,
                           std::int32_t goal_y, std::int32_t id);

}  // namespace handrail::reference
