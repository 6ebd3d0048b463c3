// What the tests of the markings compare: the cells an id marks, the group
// a plain fill of their own reaches, and the column flags the clear trusts.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

namespace marking_checks {

using CellSet = std::set<std::pair<std::int32_t, std::int32_t>>;

// Every cell of mark_grid holding id.
CellSet cells_marked_with(std::int32_t id);

// The cells a plain breadth-first fill from (x, y) reaches: the start cell
// and the occupied cells joined to it through their sides.
CellSet plain_group(std::int32_t x, std::int32_t y);

// Whether every column holding a mark is flagged as marked, as the clear
// of the next tick needs.
bool marked_columns_flagged();

// An agent's move as the agent step makes it, each change reported to the
// shared marking: off its cell, then onto the other.
void move_agent_cell(std::int32_t from_x, std::int32_t from_y,
                     std::int32_t to_x, std::int32_t to_y, std::int32_t id);

}  // namespace marking_checks
