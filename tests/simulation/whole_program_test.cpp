// The whole program end to end: a long session through the headless runner
// with the world checked at every pass, and the project's example script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/input/pacing.h"
#include "script_facts.h"
#include "shell/world_state.h"
#include "support/arena_fixture.h"

namespace {

using namespace simulation_test;
using namespace handrail;

// The screen text the runner should print for the world as it is now.
std::string screen_of_world() {
  std::string text(320 * 200, '0');
  for (int x = 0; x < ARENA_WIDTH; ++x) {
    for (int y = 0; y < ARENA_HEIGHT; ++y) {
      const bool ring =
          x == 0 || y == 0 || x == ARENA_WIDTH - 1 || y == ARENA_HEIGHT - 1;
      const std::int32_t cell = occupancy_grid[x][y];
      char c = '0';
      if (ring) {
        c = '8';
      } else if (cell == WALL_CELL) {
        c = '3';
      } else if (cell != 0) {
        c = '4';
      }
      text[static_cast<std::size_t>(y * 320 + x)] = c;
    }
  }
  return text;
}

TEST(WholeProgram, ALongSessionKeepsTheWorldWhole) {
  std::int64_t checks = 0;
  std::string expected_screen;
  const ScriptResult run = run_script_file("whole_session.txt", [&] {
    ++checks;
    ASSERT_TRUE(test_support::world_invariants_hold()) << "check " << checks;
    expected_screen = screen_of_world();  // the last one goes with the dump
  });
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.ended, "ended video=03 cursor=-1 pointer=160,100 passes=" +
                           std::to_string(checks));
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(run.screens[0], expected_screen);

  // The strokes and the erasure, as the final screen shows them.
  const std::string& screen = run.screens[0];
  EXPECT_EQ(screen_at(screen, 30, 50), '3');
  EXPECT_EQ(screen_at(screen, 47, 50), '0');
  EXPECT_EQ(screen_at(screen, 80, 20), '3');
  EXPECT_EQ(screen_at(screen, 80, 21), '0');  // a gap of the fast stroke
  EXPECT_EQ(screen_at(screen, 80, 60), '0');  // both buttons: walled, erased
  EXPECT_NE(screen_at(screen, 96, 110), '0');

  // The first trip went round the strokes: everyone ended near (40, 20).
  ASSERT_EQ(run.agents.size(), 2u);
  int near_first_goal = 0;
  for (const AgentLine& a : run.agents[0]) {
    near_first_goal += cell_distance(a.x, a.y, 40, 20) <= 15;
  }
  EXPECT_EQ(near_first_goal, AGENT_COUNT);
  // Nobody got into the closed outline.
  for (const AgentLine& a : run.agents[1]) {
    EXPECT_FALSE(a.x > 96 && a.x < 104 && a.y > 106 && a.y < 114) << a.id;
  }
}

TEST(WholeProgram, TheExampleSendsTheAgentsTowardsItsGoal) {
  const ScriptResult example =
      run_script_file(std::string(EXAMPLE_SCRIPTS) + "/first-session.txt", {});
  ASSERT_EQ(example.status, 0) << example.err;
  ASSERT_EQ(example.agents.size(), 1u);
  // Every run starts from the same cells; this script dumps them first.
  const ScriptResult placement = run_script_file("entry_stops_agents.txt");
  ASSERT_FALSE(placement.agents.empty());
  int closer = 0;
  int arrived_or_near = 0;
  for (std::size_t i = 0; i < 100; ++i) {
    const AgentLine& before = placement.agents[0][i];
    const AgentLine& after = example.agents[0][i];
    closer += cell_distance(after.x, after.y, 20, 20) <
              cell_distance(before.x, before.y, 20, 20);
    arrived_or_near += cell_distance(after.x, after.y, 20, 20) <= 10;
  }
  EXPECT_EQ(closer, AGENT_COUNT);
  EXPECT_GT(arrived_or_near, 50);
}

// Every example is something to watch: in the window at the default pace
// it plays in under a minute, headless it prints dumps, and its agents are
// still on the move in the last tenth of it, not a still picture.
TEST(WholeProgram, EveryExamplePlaysInUnderAMinuteAndKeepsMoving) {
  constexpr std::int64_t MINUTE =
      60 * std::int64_t{input::DEFAULT_PASSES_PER_SECOND};
  int examples = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(EXAMPLE_SCRIPTS)) {
    if (entry.path().extension() != ".txt") continue;
    ++examples;
    const std::string name = entry.path().filename().string();
    std::int64_t checks = 0;
    std::int64_t last_move = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> places(AGENT_COUNT + 1);
    const ScriptResult run = run_script_file(entry.path().string(), [&] {
      ++checks;
      for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
        const std::pair<std::int32_t, std::int32_t> now{agents[id].x,
                                                        agents[id].y};
        if (now != places[id]) last_move = checks;
        places[id] = now;
      }
    });
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_LE(checks, MINUTE) << name << " plays longer than a minute";
    EXPECT_FALSE(run.agents.empty() && run.screens.empty() &&
                 run.statuses.empty())
        << name << " prints no dump";
    EXPECT_GT(last_move * 10, checks * 9)
        << name << ": the agents stand still from pass " << last_move << " of "
        << checks;
  }
  EXPECT_GE(examples, 2);
}

}  // namespace
