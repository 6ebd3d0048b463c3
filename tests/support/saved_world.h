// The world a movement tick can change, saved whole so that it can be put
// back: the harness's snapshot (both grids, the agent table) and the screen
// beside it. The benchmarks replay ticks from one start with it; the
// equivalence test compares two forms of the navigation by it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace arena {

struct SavedWorld {
  harness::WorldSnapshot world;
  std::array<std::uint8_t, pc::FRAME_BUFFER_BYTES> screen{};  // cursor too,
                                                              // if shown
};

// Both take the cursor off the screen around the copy and put it back, so
// the mouse driver's saved background always matches the screen.
void save_world(SavedWorld& into);
void restore_world(const SavedWorld& saved);

// "" when the two are identical; else the first difference in words.
std::string first_difference(const SavedWorld& expected,
                             const SavedWorld& actual);

}  // namespace arena
