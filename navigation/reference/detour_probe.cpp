// Detour probes.
#include "navigation/reference/detour_probe.h"

#include "navigation/reference/line_of_sight.h"
#include "navigation/reference/step_observer.h"
#include "navigation/reference/wall_following.h"
#include "shell/world_state.h"

namespace handrail::reference {
namespace {

// Out of line, as in agent_step.cpp: the walk's loop only tests whether
// anyone watches.
[[gnu::noinline]] void tell_probe_step(std::int32_t side, std::int32_t x,
                                       std::int32_t y, std::int32_t heading) {
  step_observer->probe_stepped(step_observer->context, side, x, y, heading);
}

}  // namespace

// Walks a copy of the agent's position, so agent and grids stay unchanged; the caller must have
// marked the obstacle with id beforehand, since the wall steps and line tests depend on that mark.
std::int32_t probe_side(std::int32_t side, std::int32_t x, std::int32_t y,
                        std::int32_t heading, std::int32_t goal_x,
                        std::int32_t goal_y, std::int32_t id) {
  std::int32_t walker_x = x;
  std::int32_t walker_y = y;
  std::int32_t walker_heading = heading;
  std::int32_t count = 0;
  do {
    std::int32_t next_x = 0;
    std::int32_t next_y = 0;
    std::int32_t wall_x = 0;  // not used by a probe
    std::int32_t wall_y = 0;
    const std::int32_t direction =
        wall_step(side, walker_x, walker_y, walker_heading, id, next_x, next_y,
                  wall_x, wall_y);
    if (direction == -1) return NO_ROUTE;
    walker_x = next_x;
    walker_y = next_y;
    walker_heading = direction;
    if (step_observer) [[unlikely]] {
      tell_probe_step(side, walker_x, walker_y, walker_heading);
    }
    // Tested before the next wall step, which looks at the walker's neighbours and so needs an
    // interior cell.
    if (!is_interior(walker_x, walker_y)) return NO_ROUTE;
    if (line_is_clear(walker_x, walker_y, goal_x, goal_y, id) == 1) {
      // Steps taken before the one that saw the goal: clear after the first step gives 0, after
      // the third 2, at most PROBE_LIMIT - 1.
      return count;
    }
    ++count;
  } while (count < PROBE_LIMIT);
  // Visited cells are not remembered, so this limit also ends a walk that circles the obstacle.
  return NO_ROUTE;
}

}  // namespace handrail::reference
