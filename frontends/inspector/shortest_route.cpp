// Breadth-first search over the arena's walls.
#include "frontends/inspector/shortest_route.h"

#include "harness/world_geometry.h"

namespace inspector {

// Fills a table of move counts once, at construction, by spreading outward from the goal, and
// answers later queries from that table. steps_from looks a cell up in it, and route_from descends
// it one count at a time. The descent relies on what the search leaves behind: a reached cell
// other than the goal has a neighbour whose count is exactly one lower.
RouteField::RouteField(const harness::Grid& occupancy, Cell goal)
    : goal_(goal), steps_(occupancy.size(), UNREACHABLE) {
  if (!harness::is_interior(goal.x, goal.y) || is_wall(occupancy, goal)) {
    return;
  }
  // Cells are read through next and never removed. They enter in order of rising count, so the
  // first count a cell gets is its smallest and is never overwritten.
  std::vector<Cell> queue;
  queue.reserve(occupancy.size());
  queue.push_back(goal);
  steps_[harness::WorldSnapshot::index(goal.x, goal.y)] = 0;
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const Cell cell = queue[next];
    const std::int32_t steps =
        steps_[harness::WorldSnapshot::index(cell.x, cell.y)] + 1;
    for (const harness::DirectionStep& step : harness::DIRECTION_STEP) {
      const Cell to{cell.x + step.dx, cell.y + step.dy};
      if (!harness::is_interior(to.x, to.y) || is_wall(occupancy, to)) {
        continue;
      }
      std::int32_t& known = steps_[harness::WorldSnapshot::index(to.x, to.y)];
      if (known != UNREACHABLE) continue;
      known = steps;
      queue.push_back(to);
    }
  }
}

std::int32_t RouteField::steps_from(Cell cell) const {
  if (steps_.empty() || cell.x < 0 || cell.y < 0 ||
      cell.x >= harness::ARENA_WIDTH || cell.y >= harness::ARENA_HEIGHT) {
    return UNREACHABLE;
  }
  return steps_[harness::WorldSnapshot::index(cell.x, cell.y)];
}

// Downhill from the cell, one move a step: the first of the eight
// directions, in their order, that comes one move nearer the goal.
std::vector<Cell> RouteField::route_from(Cell cell) const {
  std::int32_t left = steps_from(cell);
  if (left == UNREACHABLE) return {};
  std::vector<Cell> route{cell};
  while (left > 0) {
    for (const harness::DirectionStep& step : harness::DIRECTION_STEP) {
      const Cell to{cell.x + step.dx, cell.y + step.dy};
      // left - 1 is at least 0 here, so an UNREACHABLE neighbour (-1), off the grid or walled,
      // cannot match.
      if (steps_from(to) == left - 1) {
        cell = to;
        break;
      }
    }
    route.push_back(cell);
    --left;
  }
  return route;
}

}  // namespace inspector
