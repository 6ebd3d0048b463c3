// Which cells of a 4-connected set are cut off from the rest when one of
// its cells leaves it.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

using StampGrid = std::int32_t[ARENA_WIDTH][ARENA_HEIGHT];

// Cells are numbered x * 128 + y.
constexpr std::int32_t MOST_CUT_OFF = 4096;
constexpr std::int32_t CUT_OFF_UNKNOWN = -1;

// The set: the cells where stamps holds stamp, connected; (x, y), one of
// them, is interior and not the only one. When the set without (x, y)
// falls apart, one part is left whole and the others are cut off from it:
// returns how many cells they hold, their numbers written to cut_off; 0
// when the set stays connected. CUT_OFF_UNKNOWN when finding out would
// take a search through more than most_searched cells (at most
// MOST_CUT_OFF), so that answer costs the caller a fresh fill, never a
// wrong set.
std::int32_t members_cut_off_without(const StampGrid& stamps,
                                     std::int32_t stamp, std::int32_t x,
                                     std::int32_t y, std::int32_t most_searched,
                                     std::int32_t (&cut_off)[MOST_CUT_OFF]);

// How many cells the last members_cut_off_without searched: 0 when the
// ring of neighbours answered alone.
std::int32_t cells_last_searched();

}  // namespace handrail
