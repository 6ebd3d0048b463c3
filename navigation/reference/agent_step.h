// The agent step: one agent, one movement tick, at most one cell.
#pragma once

#include <cstdint>

namespace handrail::reference {

// Moves agent id (1..100) by at most one cell and redraws it: along its
// straight leg, into a detour around the obstacle blocking the leg, along
// the wall it follows, or not at all when it is at rest, gives up or starts
// a new leg. An agent at rest is neither changed nor redrawn.
// Called by the movement tick, ids in increasing order, after mark_grid has
// been cleared; the agent's id must not be in mark_grid yet.
void agent_step(std::int32_t id);

}  // namespace handrail::reference
