// The saved world the equivalence test and the benchmarks rely on: putting
// it back restores every table a tick changes, and the comparison names the
// first thing that differs.
#include "fixtures/saved_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "devices/screen.h"
#include "fixtures/arena_builders.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace {

using namespace handrail;

// A world with the agents on their way round a wall: ticks change both
// grids, the agent table and the screen.
void build_world() {
  arena::start_empty_arena();
  arena::add_wall_rect(40, 30, 42, 90);
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) {
    arena::add_agent(k + 1, 5 + 3 * (k % 10), 10 + 10 * (k / 10));
  }
  arena::send_all_agents(80, 60);
}

TEST(SavedWorld, RestoringPutsBackWhatTicksChanged) {
  build_world();
  const auto start = std::make_unique<arena::SavedWorld>();
  arena::save_world(*start);
  for (int i = 0; i < 30; ++i) run_movement_tick();
  const auto later = std::make_unique<arena::SavedWorld>();
  arena::save_world(*later);
  ASSERT_NE(arena::first_difference(*start, *later), "");

  arena::restore_world(*start);
  const auto again = std::make_unique<arena::SavedWorld>();
  arena::save_world(*again);
  EXPECT_EQ(arena::first_difference(*start, *again), "");
  // And the ticks from there go as they went the first time.
  for (int i = 0; i < 30; ++i) run_movement_tick();
  arena::save_world(*again);
  EXPECT_EQ(arena::first_difference(*later, *again), "");
}

// The tick clears only the columns its navigation marked, so marks that
// a restore put anywhere must be cleared all the same.
TEST(SavedWorld, TheTickAfterARestoreClearsEveryMarkItPutBack) {
  build_world();
  const auto marked = std::make_unique<arena::SavedWorld>();
  arena::save_world(*marked);
  const std::int32_t corners[4][2] = {{1, 1}, {118, 1}, {1, 126}, {118, 126}};
  for (const auto& corner : corners) {
    marked->world.marks[harness::WorldSnapshot::index(corner[0], corner[1])] =
        7;
  }
  run_movement_tick();  // only the columns this tick marked count now
  arena::restore_world(*marked);
  stop_all_agents();  // no agent marks anything: the clear alone remains
  run_movement_tick();
  for (const auto& corner : corners) {
    EXPECT_EQ(mark_grid[corner[0]][corner[1]], 0)
        << corner[0] << ", " << corner[1];
  }
}

struct ChangeCase {
  const char* what;
  std::function<void()> change;
  const char* words;
};

TEST(SavedWorld, NamesTheFirstDifferenceOfEachKind) {
  const ChangeCase cases[] = {
      {"a wall cell", [] { occupancy_grid[5][7] = WALL_CELL; },
       "occupancy (5, 7): expected 0, got 32767"},
      {"a mark", [] { mark_grid[9][3] = 2; }, "mark (9, 3): expected 0, got 2"},
      {"an agent's field", [] { agents[3].heading = 6; },
       "agent 3 heading: expected 0, got 6"},
      {"a pixel only", [] { put_pixel(200, 150, 7); },
       "pixel (200, 150): expected 0, got 7"},
      {"the grid before the agents",
       [] {
         agents[1].leg_steps = 4;
         occupancy_grid[100][100] = 9;
       },
       "occupancy (100, 100): expected 0, got 9"},
  };
  for (const ChangeCase& c : cases) {
    build_world();
    const auto before = std::make_unique<arena::SavedWorld>();
    arena::save_world(*before);
    c.change();
    const auto after = std::make_unique<arena::SavedWorld>();
    arena::save_world(*after);
    EXPECT_EQ(arena::first_difference(*before, *after), c.words) << c.what;
  }
}

}  // namespace
