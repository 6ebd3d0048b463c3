// Edit mode: what each button does on each kind of cell, and what it never
// touches.
#include <gtest/gtest.h>

#include <vector>

#include "devices/mouse.h"
#include "pc/front_end.h"
#include "pc/machine_reads.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "support/arena_fixture.h"
#include "support/program_runner.h"

namespace {

using namespace handrail;

constexpr int HIDE = 0x02;
constexpr int POLL = 0x03;

int pixel_without_cursor(int x, int y) {
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(screen.data());
  return screen[y * pc::SCREEN_WIDTH_PIXELS + x];
}

struct Pass {
  int x, y, buttons;
};

struct Seen {
  std::int32_t cell;
  int pixel;
  int hides;  // pixel writes since the previous check
};

// Runs edit mode's passes with the mouse at each place in turn (one pass
// each), and reports the cell under the mouse and its pixel after each.
std::vector<Seen> run_passes(const std::vector<Pass>& passes) {
  std::vector<Seen> seen;
  int hides = 0;
  test_support::run_program([&](std::int64_t check) {
    const auto index = static_cast<std::size_t>(check - 1);
    if (index > 0) {
      // The cell the last pass polled: the place pulled into the interior.
      const std::int32_t x = mouse_x;
      const std::int32_t y = mouse_y;
      const int now = pc::mouse_function_calls(HIDE);
      seen.push_back(
          {occupancy_grid[x][y], pixel_without_cursor(x, y), now - hides});
      hides = now;
      EXPECT_TRUE(test_support::world_invariants_hold()) << check;
    } else {
      hides = pc::mouse_function_calls(HIDE);
    }
    if (index == passes.size()) {
      pc::type_key(KEY_ESCAPE);
      return;
    }
    pc::move_mouse(2 * passes[index].x, passes[index].y);
    pc::set_mouse_buttons(passes[index].buttons);
  });
  return seen;
}

constexpr int LEFT = pc::MOUSE_BUTTON_LEFT;
constexpr int RIGHT = pc::MOUSE_BUTTON_RIGHT;
constexpr int BOTH = LEFT | RIGHT;
constexpr int MIDDLE = pc::MOUSE_BUTTON_MIDDLE;
// Agent 1 starts on (83, 89).
constexpr int AGENT_X = 83;
constexpr int AGENT_Y = 89;

TEST(EditMode, ButtonsOnEachKindOfCell) {
  const std::vector<Pass> passes = {
      {60, 60, LEFT},            // free: becomes a wall
      {60, 60, LEFT},            // wall: left alone, not redrawn
      {60, 60, MIDDLE},          // middle button: nothing
      {60, 60, RIGHT},           // wall: erased
      {60, 60, RIGHT},           // free: nothing
      {AGENT_X, AGENT_Y, LEFT},  // agent: nothing
      {AGENT_X, AGENT_Y, RIGHT},
      {AGENT_X, AGENT_Y, BOTH},
      {61, 61, BOTH},  // free: walled and erased in the same pass, each time
      {61, 61, BOTH},
      {62, 62, LEFT},
      {62, 62, BOTH},  // wall: erased
      {62, 62, 0},
  };
  const Seen expected[] = {
      {WALL_CELL, COLOUR_WALL, 1}, {WALL_CELL, COLOUR_WALL, 0},
      {WALL_CELL, COLOUR_WALL, 0}, {0, COLOUR_EMPTY, 1},
      {0, COLOUR_EMPTY, 0},        {1, COLOUR_AGENT, 0},
      {1, COLOUR_AGENT, 0},        {1, COLOUR_AGENT, 0},
      {0, COLOUR_EMPTY, 2},        {0, COLOUR_EMPTY, 2},
      {WALL_CELL, COLOUR_WALL, 1}, {0, COLOUR_EMPTY, 1},
      {0, COLOUR_EMPTY, 0},
  };
  const std::vector<Seen> seen = run_passes(passes);
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].cell, expected[i].cell);
    EXPECT_EQ(seen[i].pixel, expected[i].pixel);
    EXPECT_EQ(seen[i].hides, expected[i].hides);
  }
}

TEST(EditMode, ThePointerCannotReachTheFrame) {
  const std::vector<Pass> passes = {
      {0, 0, LEFT},   {319, 199, LEFT}, {0, 127, LEFT},
      {119, 0, LEFT}, {0, 0, RIGHT},    {200, 64, LEFT},
  };
  run_passes(passes);  // checks the invariants, the frame among them
  // Each place was pulled to the nearest interior cell.
  EXPECT_EQ(occupancy_grid[1][1], 0);  // walled, then erased
  EXPECT_EQ(occupancy_grid[118][126], WALL_CELL);
  EXPECT_EQ(occupancy_grid[1][126], WALL_CELL);
  EXPECT_EQ(occupancy_grid[118][1], WALL_CELL);
  EXPECT_EQ(occupancy_grid[118][64], WALL_CELL);
}

TEST(EditMode, AWaitingKeyEndsTheModeBeforeTheMouseIsPolled) {
  int polls_before = -1;
  test_support::run_program([&](std::int64_t check) {
    if (check == 1) {
      polls_before = pc::mouse_function_calls(POLL);
      pc::move_mouse(120, 60);
      pc::set_mouse_buttons(LEFT);
      pc::type_key(KEY_ESCAPE);
    }
  });
  EXPECT_EQ(polls_before, 0);
  EXPECT_EQ(pc::mouse_function_calls(POLL), 0);
  EXPECT_EQ(occupancy_grid[60][60], 0);
}

}  // namespace
