// Obstacle marking: the connected group of occupied cells that blocks an
// agent, written into mark_grid under the agent's id.
#pragma once

#include <cstdint>

namespace handrail::reference {

// Writes id into mark_grid at (x, y), free or occupied, and at every occupied
// cell joined to it by a 4-connected chain of occupied cells; walls and
// agents alike. Every other cell keeps its mark.
// Requires: (x, y) interior, no cell of mark_grid holding id yet, and the
// border ring free (which stops the fill inside the grid).
// Works in fixed storage for the whole interior, writes each cell once.
void mark_obstacle(std::int32_t x, std::int32_t y, std::int32_t id);

}  // namespace handrail::reference
