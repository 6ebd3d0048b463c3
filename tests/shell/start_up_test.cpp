// Start-up: the generator, the placements and the state the program is in
// when its first mode begins.
#include <gtest/gtest.h>

#include "pc/front_end.h"
#include "pc/machine_reads.h"
#include "shell/program.h"
#include "shell/random.h"
#include "shell/world_state.h"
#include "support/arena_fixture.h"
#include "support/program_runner.h"

namespace {

using namespace handrail;

TEST(Generator, StartsWithTheKnownSequence) {
  // The state is a global that the program's start-up also uses, so the test sets it itself. From
  // 1 the next state is 1103527590, and divided by 65536 that gives the first result, 16838.
  random_state = 1;
  EXPECT_EQ(next_random(), 16838);
  EXPECT_EQ(next_random(), 5758);
  EXPECT_EQ(next_random(), 10113);
  EXPECT_EQ(next_random(), 17515);
  // The state wraps modulo 2^32; results stay in 0..32767.
  random_state = 0xFFFFFFFFu;
  // The new state is 3191464396, whose top bit is set. Its upper half is 48697, so the result
  // stays in range only if that top bit is dropped, leaving 15929.
  const std::int32_t value = next_random();
  EXPECT_EQ(random_state, 0xFFFFFFFFu * 1103515245u + 12345u);
  EXPECT_GE(value, 0);
  EXPECT_LE(value, 32767);
}

// Runs start-up and looks at the world at the first check, when edit mode's
// first pass begins; Esc then ends the program.
class StartUp : public ::testing::Test {
 protected:
  // The world is copied at the first check because the program goes on to shut down before
  // run_program returns. Tests that use the members see the start of edit mode; tests that ask
  // pc:: directly see the machine after the end.
  void SetUp() override {
    test_support::run_program([this](std::int64_t check) {
      if (check == 1) {
        checks_seen_invariants_ = test_support::world_invariants_hold();
        // One entry more than there are agents: ids start at 1, and entry 0 is unused.
        std::copy(&agents[0], &agents[AGENT_COUNT + 1], snapshot_);
        // 15360 is 120 columns of 128 cells, copied as one flat run; grid_ and marks_ must keep
        // the same layout as the originals.
        std::copy(&occupancy_grid[0][0], &occupancy_grid[0][0] + 15360,
                  &grid_[0][0]);
        std::copy(&mark_grid[0][0], &mark_grid[0][0] + 15360, &marks_[0][0]);
        random_after_ = random_state;
        cursor_flag_ = pc::mouse_cursor_flag();
        limits_ = pc::mouse_limits();
        pointer_ = {pc::mouse_x_units(), pc::mouse_y_units()};
        video_ = pc::video_mode();
        // Typed last, after everything has been copied, and taken in this same check.
        pc::type_key(KEY_ESCAPE);
      }
    });
  }

  ::testing::AssertionResult checks_seen_invariants_ =
      ::testing::AssertionFailure();
  Agent snapshot_[AGENT_COUNT + 1] = {};
  std::int32_t grid_[ARENA_WIDTH][ARENA_HEIGHT] = {};
  std::int32_t marks_[ARENA_WIDTH][ARENA_HEIGHT] = {};
  std::uint32_t random_after_ = 0;
  // Neither the 0 of a shown cursor nor the -1 of a hidden one, so a callback that never ran can't
  // pass.
  int cursor_flag_ = 1;
  pc::MouseLimits limits_{};
  std::pair<int, int> pointer_;
  int video_ = 0;
};

TEST_F(StartUp, PlacesTheAgentsOnTheirFixedCells) {
  const struct {
    std::int32_t id, x, y;
  } known[] = {{1, 83, 89}, {2, 84, 2}, {3, 18, 84}, {100, 32, 95}};
  for (const auto& k : known) {
    EXPECT_EQ(snapshot_[k.id].x, k.x) << k.id;
    EXPECT_EQ(snapshot_[k.id].y, k.y) << k.id;
  }
  // No placement drew an occupied cell: exactly two draws per agent.
  std::uint32_t state = 1;
  for (int i = 0; i < 2 * AGENT_COUNT; ++i)
    state = state * 1103515245u + 12345u;
  // A single redraw would have moved the generator further than these 200 steps.
  EXPECT_EQ(random_after_, state);
}

TEST_F(StartUp, LeavesEveryAgentAtRestOnItsOwnCell) {
  EXPECT_TRUE(checks_seen_invariants_);
  int occupied = 0;
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      occupied += grid_[x][y] != 0;
      EXPECT_EQ(marks_[x][y], 0);
    }
  }
  // Together with the loop below, this proves that no two agents share a cell and that nothing
  // else, such as a wall, is on the grid.
  EXPECT_EQ(occupied, AGENT_COUNT);
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    const Agent& a = snapshot_[id];
    EXPECT_EQ(grid_[a.x][a.y], id);
    EXPECT_EQ(a.goal_x, a.x);
    EXPECT_EQ(a.goal_y, a.y);
    EXPECT_EQ(a.leg_x, a.x);
    EXPECT_EQ(a.leg_y, a.y);
    EXPECT_EQ(a.follow, FOLLOW_NONE);
    EXPECT_EQ(a.leg_steps, 0);
    EXPECT_EQ(a.wall_x, 0);
    EXPECT_EQ(a.wall_y, 0);
    EXPECT_EQ(a.heading, 0);
  }
  const Agent& unused = snapshot_[0];
  // The OR is zero only if all four fields are.
  EXPECT_EQ(unused.x | unused.y | unused.goal_x | unused.leg_steps, 0);
}

TEST_F(StartUp, ConfinesTheShownCursorToTheInterior) {
  EXPECT_EQ(video_, 0x13);
  EXPECT_EQ(cursor_flag_, 0);
  // Horizontal units are two to a column, so 2 to 236 means columns 1 to 118 of 120. Vertical
  // units are single rows, 1 to 126 of 128.
  EXPECT_EQ(limits_.min_x, 2);
  EXPECT_EQ(limits_.max_x, 236);
  EXPECT_EQ(limits_.min_y, 1);
  EXPECT_EQ(limits_.max_y, 126);
  // The reset put the pointer at the centre; the limits pulled it inside.
  EXPECT_EQ(pointer_.first, 236);
  EXPECT_EQ(pointer_.second, 100);
}

TEST_F(StartUp, EscAsTheFirstKeyShutsDown) {
  EXPECT_EQ(pc::video_mode(), 0x03);
  EXPECT_EQ(pc::mouse_cursor_flag(), -1);
  EXPECT_FALSE(pc::mouse_cursor_drawn());
  const pc::MouseLimits limits = pc::mouse_limits();
  EXPECT_EQ(limits.min_x, 0);
  EXPECT_EQ(limits.max_x, 639);
  EXPECT_EQ(limits.max_y, 199);
  // The pointer had been held at 236, so 320 shows that it was centred again, not merely that the
  // limits were widened.
  EXPECT_EQ(pc::mouse_x_units(), 320);
  EXPECT_EQ(pc::mouse_y_units(), 100);
  EXPECT_EQ(pc::key_checks_answered(), 1);
  EXPECT_EQ(pc::keys_waiting(), 0);
}

}  // namespace
