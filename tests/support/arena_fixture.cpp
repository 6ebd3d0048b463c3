// The invariant check of the world between steps.
#include "support/arena_fixture.h"

#include <cstdint>
#include <vector>

#include "pc/front_end.h"
#include "shell/world_state.h"

namespace test_support {

using namespace handrail;

namespace {

// Checks that the agent records, the grids and the screen agree. The grid is scanned first,
// counting the cells that hold each id, then the records are held against those counts, and last
// the picture without the cursor is compared with the colours the grid calls for. The first
// mismatch returns at once with a message naming the place, so each later stage can rely on what
// the earlier ones found.
bool on_border_ring(std::int32_t x, std::int32_t y) {
  return x == 0 || y == 0 || x == ARENA_WIDTH - 1 || y == ARENA_HEIGHT - 1;
}

std::int32_t expected_colour(std::int32_t x, std::int32_t y) {
  // Tested before the grid is read, which keeps larger coordinates from indexing past the arena.
  // The ring comes next because its cells hold 0 and yet show the frame's colour.
  if (x >= ARENA_WIDTH || y >= ARENA_HEIGHT) return COLOUR_EMPTY;
  if (on_border_ring(x, y)) return COLOUR_FRAME;
  const std::int32_t cell = occupancy_grid[x][y];
  if (cell == 0) return COLOUR_EMPTY;
  if (cell == WALL_CELL) return COLOUR_WALL;
  return COLOUR_AGENT;
}

}  // namespace

::testing::AssertionResult world_invariants_hold() {
  // Indexed by id from 1, so entry 0 stays unused.
  std::vector<int> seen(AGENT_COUNT + 1, 0);
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      const std::int32_t cell = occupancy_grid[x][y];
      if (on_border_ring(x, y) && (cell != 0 || mark_grid[x][y] != 0)) {
        return ::testing::AssertionFailure()
               << "border cell (" << x << ", " << y << ") holds " << cell
               << " / mark " << mark_grid[x][y];
      }
      if (cell != 0 && cell != WALL_CELL) {
        // Has to come before the lines below, which use cell as an index into seen and agents.
        if (cell < 1 || cell > AGENT_COUNT) {
          return ::testing::AssertionFailure()
                 << "cell (" << x << ", " << y << ") holds " << cell;
        }
        ++seen[cell];
        if (agents[cell].x != x || agents[cell].y != y) {
          return ::testing::AssertionFailure()
                 << "id " << cell << " at (" << x << ", " << y
                 << ") but agent stands at (" << agents[cell].x << ", "
                 << agents[cell].y << ")";
        }
      }
    }
  }
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    const bool in_play = agents[id].x != 0;
    // An id in a second cell has already failed the position check above, since a record names
    // only one cell. What is caught here is an agent in play whose cell no longer holds its id.
    if (seen[id] != (in_play ? 1 : 0)) {
      return ::testing::AssertionFailure()
             << "id " << id << " found in " << seen[id] << " cells";
    }
    if (in_play && !is_interior(agents[id].x, agents[id].y)) {
      return ::testing::AssertionFailure() << "agent " << id << " outside";
    }
  }
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(screen.data());
  // Column by column over the arena, as the grid lies in memory.
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      // The picture is stored row by row, unlike the grid, so y is multiplied by the screen's
      // width.
      const int pixel = screen[y * pc::SCREEN_WIDTH_PIXELS + x];
      if (pixel != expected_colour(x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << pixel
               << ", the grid says " << expected_colour(x, y);
      }
    }
  }
  // The rest of the screen is black.
  for (std::int32_t y = 0; y < pc::SCREEN_HEIGHT_PIXELS; ++y) {
    // Rows beside the arena start just right of it; rows below it are checked from the left edge.
    const std::int32_t from = y < ARENA_HEIGHT ? ARENA_WIDTH : 0;
    for (std::int32_t x = from; x < pc::SCREEN_WIDTH_PIXELS; ++x) {
      const int pixel = screen[y * pc::SCREEN_WIDTH_PIXELS + x];
      if (pixel != COLOUR_EMPTY) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") outside the arena is "
               << pixel;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
