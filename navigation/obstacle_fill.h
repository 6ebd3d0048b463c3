// The obstacle marking as a plain fill, the program's for a group's first
// markings in a tick and whenever wall pieces cannot serve: it keeps
// nothing, and marks exactly what reference::mark_obstacle marks.
#pragma once

#include <cstdint>

namespace handrail {

// Writes id into mark_grid at (x, y), free or occupied, and at every
// occupied cell joined to it by a 4-connected chain of occupied cells;
// walls and agents alike. Every other cell keeps its mark.
// Requires: (x, y) interior, no cell of mark_grid holding id yet, and the
// border ring free (which stops the fill inside the grid).
void fill_obstacle(std::int32_t x, std::int32_t y, std::int32_t id);

}  // namespace handrail
