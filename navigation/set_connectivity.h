// Whether a 4-connected set of cells stays connected when one of its cells
// leaves it.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

using StampGrid = std::int32_t[ARENA_WIDTH][ARENA_HEIGHT];

// The set: the cells where stamps holds stamp; (x, y), one of them, is
// interior. True when the set without (x, y) is still connected; false
// when it falls apart, and also when finding out would take more than a
// few thousand cells' work, so a false costs the caller a fresh fill,
// never a wrong answer.
bool stays_connected_without(const StampGrid& stamps, std::int32_t stamp,
                             std::int32_t x, std::int32_t y);

}  // namespace handrail
