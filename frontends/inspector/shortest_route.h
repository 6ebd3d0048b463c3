// The shortest route to a goal over the moves an agent can make: one cell in
// any of the eight directions, into a cell that is no wall and lies in the
// interior. A diagonal move needs only its own target cell free, so a route
// passes between two walls that touch at a corner, as the agents' own steps
// do. Only walls count: other agents, which move, are left out.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"

namespace inspector {

constexpr std::int32_t UNREACHABLE = -1;

// The number of moves from every cell to one goal, by a breadth-first search
// from the goal over the walls of an occupancy grid (the moves are their own
// reverse). A goal on a wall or off the interior is reached from nowhere.
class RouteField {
 public:
  RouteField() = default;
  RouteField(const harness::Grid& occupancy, Cell goal);

  Cell goal() const { return goal_; }
  // Moves from cell to the goal, 0 on the goal, or UNREACHABLE.
  std::int32_t steps_from(Cell cell) const;
  // The cells of one shortest route, cell first and the goal last; empty
  // when the goal cannot be reached from cell.
  std::vector<Cell> route_from(Cell cell) const;

 private:
  Cell goal_{0, 0};
  std::vector<std::int32_t> steps_;  // by WorldSnapshot::index
};

// Whether the occupancy grid holds a wall at (x, y).
inline bool is_wall(const harness::Grid& occupancy, Cell cell) {
  return occupancy[harness::WorldSnapshot::index(cell.x, cell.y)] ==
         harness::WALL_CELL;
}

}  // namespace inspector
