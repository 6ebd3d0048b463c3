// A copy of everything a movement tick can change: both grids, the agent
// table and the screen. Used to replay one tick from the same start and to
// compare the results of two forms of the navigation.
#pragma once

#include <cstdint>
#include <string>

#include "pc/front_end.h"
#include "shell/world_state.h"

namespace bench {

struct WorldSnapshot {
  std::int32_t occupancy[handrail::ARENA_WIDTH][handrail::ARENA_HEIGHT];
  std::int32_t marks[handrail::ARENA_WIDTH][handrail::ARENA_HEIGHT];
  handrail::Agent agents[handrail::AGENT_COUNT + 1];
  std::uint8_t screen[pc::FRAME_BUFFER_BYTES];  // with the cursor, if shown
};

// Both take the cursor off the screen around the copy and put it back, so
// the mouse driver's saved background always matches the screen.
void take_snapshot(WorldSnapshot& snapshot);
void restore_snapshot(const WorldSnapshot& snapshot);

// "" when the two are identical; else the first difference in words.
std::string first_difference(const WorldSnapshot& expected,
                             const WorldSnapshot& actual);

}  // namespace bench
