// The mode loop: which key does what, typed-ahead keys, and a machine
// without a mouse driver.
#include <gtest/gtest.h>

#include <vector>

#include "pc/front_end.h"
#include "pc/machine_reads.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "support/arena_fixture.h"
#include "support/program_runner.h"

namespace {

using namespace handrail;

constexpr std::uint16_t SPACE = 0x3920;
constexpr std::uint16_t CTRL_LEFT_BRACKET = 0x1A1B;  // character 27, scan 1Ah
constexpr std::uint16_t ALT_ESC = 0x0100;            // Esc's scan, character 0

// A free cell away from the placed agents. Edit mode walls it while the left
// button is held there; the simulation mode does not, so the cell tells
// which mode ran a pass.
constexpr int FREE_X = 60;
constexpr int FREE_Y = 60;

void hold_left_over_free_cell() {
  pc::move_mouse(2 * FREE_X, FREE_Y);
  pc::set_mouse_buttons(pc::MOUSE_BUTTON_LEFT);
}

bool free_cell_walled() { return occupancy_grid[FREE_X][FREE_Y] == WALL_CELL; }

TEST(ModeLoop, OnlyTheWholeEscCodeEndsTheProgram) {
  std::vector<bool> walled;  // seen at checks 2..5
  test_support::run_program([&](std::int64_t check) {
    if (check == 1) {
      pc::type_key(CTRL_LEFT_BRACKET);  // ends edit mode's first pass
      hold_left_over_free_cell();
      return;
    }
    walled.push_back(free_cell_walled());
    if (check == 3) pc::type_key(ALT_ESC);  // back to edit mode
    if (check == 5) pc::type_key(KEY_ESCAPE);
  });
  // Passes 2 and 3 ran in the simulation mode; pass 4 in edit mode walled
  // the cell; Esc ended the program at check 5.
  EXPECT_EQ(walled, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(pc::key_checks_answered(), 5);
}

TEST(ModeLoop, TypedAheadKeysAreTakenOnePerModeBeforeAnyPoll) {
  test_support::run_program([&](std::int64_t check) {
    if (check == 1) {
      hold_left_over_free_cell();
      for (int key : {0x3920, 0x3920, 0x3920, KEY_ESCAPE}) {
        pc::type_key(static_cast<std::uint16_t>(key));
      }
    }
    EXPECT_FALSE(free_cell_walled()) << check;
  });
  // Edit, simulation, edit and simulation mode each returned at their first
  // pass, before polling the mouse; the fourth key, Esc, ended the program.
  EXPECT_EQ(pc::key_checks_answered(), 4);
  EXPECT_FALSE(free_cell_walled());
}

TEST(ModeLoop, ReturningToEditModeDrawsAgain) {
  bool seen = false;
  test_support::run_program([&](std::int64_t check) {
    if (check == 1) {
      pc::type_key(SPACE);
      hold_left_over_free_cell();
    }
    if (check == 2) pc::type_key(SPACE);  // edit mode again from pass 3
    if (check == 4) {
      seen = free_cell_walled();
      EXPECT_TRUE(test_support::world_invariants_hold());
      pc::type_key(KEY_ESCAPE);
    }
  });
  EXPECT_TRUE(seen);
}

TEST(ModeLoop, WithoutAMouseDriverNothingReachesTheGrids) {
  std::int64_t last_check = 0;
  test_support::run_program(
      [&](std::int64_t check) {
        last_check = check;
        if (check % 7 == 0) pc::type_key(SPACE);  // visit both modes
        EXPECT_TRUE(test_support::world_invariants_hold()) << check;
        if (check == 40) pc::type_key(KEY_ESCAPE);
      },
      [] {
        pc::set_mouse_installed(false);
        pc::set_mouse_buttons(pc::MOUSE_BUTTON_LEFT | pc::MOUSE_BUTTON_RIGHT);
      });
  EXPECT_EQ(last_check, 40);
  int walls = 0;
  for (auto& column : occupancy_grid) {
    for (std::int32_t cell : column) walls += cell == WALL_CELL;
  }
  EXPECT_EQ(walls, 0);
  EXPECT_EQ(pc::video_mode(), 0x03);
}

}  // namespace
