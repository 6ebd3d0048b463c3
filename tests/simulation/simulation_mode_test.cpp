// Simulation mode, driven by the replay scripts in scripts/: stopping on
// entry, the pace of ticks, retargets, keys, buttons and goal cells.
#include <gtest/gtest.h>

#include "script_facts.h"
#include "shell/world_state.h"
#include "support/arena_fixture.h"

namespace {

using namespace simulation_test;

// The goal and the leg both sit on the agent's own cell, with no wall being followed and no steps
// counted. The wall and heading fields are left out, so stale values there still pass.
bool at_rest_on_fresh_leg(const AgentLine& a) {
  return a.goal_x == a.x && a.goal_y == a.y && a.leg_x == a.x &&
         a.leg_y == a.y && a.follow == handrail::FOLLOW_NONE &&
         a.leg_steps == 0;
}

// The same fresh leg, but with the goal given by the caller. The leg must restart at the cell
// where the agent stands now, not where it first set out.
bool aimed_afresh_at(const AgentLine& a, std::int32_t gx, std::int32_t gy) {
  return a.goal_x == gx && a.goal_y == gy && a.leg_x == a.x && a.leg_y == a.y &&
         a.follow == handrail::FOLLOW_NONE && a.leg_steps == 0;
}

// Runs a script, checking the world's invariants at every check.
ScriptResult run_checked(const std::string& name) {
  std::int64_t checks = 0;
  ScriptResult result = run_script_file(name, [&] {
    ++checks;
    // ASSERT_TRUE returns only from the lambda, so after a broken invariant the script runs on and
    // later checks still report, each with its own number.
    ASSERT_TRUE(test_support::world_invariants_hold()) << "check " << checks;
  });
  // A failed run still returns its result, so each test asserts its number of dumps before
  // indexing into them.
  EXPECT_EQ(result.status, 0) << result.err;
  return result;
}

TEST(SimulationMode, EntryStopsEveryAgentUntilTheButtonIsPressed) {
  const ScriptResult run = run_checked("entry_stops_agents.txt");
  ASSERT_EQ(run.agents.size(), 4u);
  const AgentsDump& start = run.agents[0];
  const AgentsDump& travelling = run.agents[1];
  // Everyone set out, and nobody has arrived yet when the mode is left.
  EXPECT_EQ(moved_agents(start, travelling), handrail::AGENT_COUNT);
  int still_travelling = 0;
  for (const AgentLine& a : travelling) {
    // The comparison adds 1 for an agent that has the goal (20, 20) but is not standing on it.
    still_travelling +=
        a.goal_x == 20 && a.goal_y == 20 && (a.x != 20 || a.y != 20);
  }
  EXPECT_EQ(still_travelling, handrail::AGENT_COUNT);

  // Index i is agent i + 1, which the trace prints. Dump 2 must show the agents stopped where dump
  // 1 left them, with their old goal dropped.
  for (std::size_t i = 0; i < 100; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(at_rest_on_fresh_leg(run.agents[2][i]));
    EXPECT_EQ(run.agents[2][i].x, travelling[i].x);
    EXPECT_EQ(run.agents[2][i].y, travelling[i].y);
  }
  EXPECT_EQ(moved_agents(run.agents[2], run.agents[3]), 0);
}

TEST(SimulationMode, TicksComeEveryFifthPassCountedFromEachEntry) {
  const ScriptResult run = run_checked("tick_timing.txt");
  // The first visit gives a starting dump and one after each of 12 passes, indexes 0 to 12. The
  // second gives its starting dump at 13 and seven more, 14 to 20.
  ASSERT_EQ(run.agents.size(), 13u + 8u);
  for (std::size_t pass = 1; pass <= 12; ++pass) {
    const bool tick = pass == 5 || pass == 10;
    EXPECT_EQ(moved_agents(run.agents[pass - 1], run.agents[pass]) > 0, tick)
        << "first visit, pass " << pass;
  }
  for (std::size_t pass = 1; pass <= 7; ++pass) {
    const std::size_t b = 13 + pass;
    // The first visit ends two passes after its tick at pass 10. A count carried over would tick
    // at pass 3 here, so a tick at pass 5 shows that entry restarts it.
    EXPECT_EQ(moved_agents(run.agents[b - 1], run.agents[b]) > 0, pass == 5)
        << "second visit, pass " << pass;
  }
  for (const AgentLine& a : run.agents[13])
    EXPECT_TRUE(at_rest_on_fresh_leg(a));
}

TEST(SimulationMode, AKeyEndsTheModeBeforeTheMouseIsPolled) {
  const ScriptResult run = run_checked("key_ends_mode.txt");
  ASSERT_EQ(run.agents.size(), 3u);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(moved_agents(run.agents[0], run.agents[1]), handrail::AGENT_COUNT);
  for (std::size_t i = 0; i < 100; ++i) {
    const AgentLine& before = run.agents[1][i];
    const AgentLine& after = run.agents[2][i];
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    // Not re-aimed at (100, 100): the pass ended before its poll.
    EXPECT_EQ(after.goal_x, before.goal_x);
    EXPECT_EQ(after.goal_y, before.goal_y);
    // An unchanged step count also rules out a movement tick in the pass that took the key.
    EXPECT_EQ(after.leg_steps, before.leg_steps);
  }
  // '3' is a wall: the button that simulation mode never saw drew one once edit mode polled it.
  EXPECT_EQ(screen_at(run.screens[0], 100, 100), '3');  // edit mode polled
}

TEST(SimulationMode,
     ARetargetInTheTicksPassMovesInThatTickAndStaysAfterRelease) {
  const ScriptResult run = run_checked("retarget_in_tick_pass.txt");
  ASSERT_EQ(run.agents.size(), 3u);
  for (const AgentLine& a : run.agents[0]) EXPECT_TRUE(at_rest_on_fresh_leg(a));

  // In the open every agent took its first step towards the new goal, in
  // the very tick whose pass saw the button.
  int closer = 0;
  for (std::size_t i = 0; i < 100; ++i) {
    SCOPED_TRACE(i + 1);
    const AgentLine& before = run.agents[0][i];
    const AgentLine& after = run.agents[1][i];
    EXPECT_EQ(cell_distance(before.x, before.y, after.x, after.y), 1);
    EXPECT_EQ(after.goal_x, 20);
    EXPECT_EQ(after.goal_y, 20);
    // The distance is the larger of the two differences, so from (83, 89) it is 69. A step to (82,
    // 88) makes it 68 and counts, while a step to (82, 89) leaves 69 and does not.
    closer += cell_distance(after.x, after.y, 20, 20) <
              cell_distance(before.x, before.y, 20, 20);
  }
  EXPECT_EQ(closer, handrail::AGENT_COUNT);

  for (std::size_t i = 0; i < 100; ++i) {
    // Releasing the button must not clear the goal, and the next comparison shows that the agents
    // keep walking.
    EXPECT_EQ(run.agents[2][i].goal_x, run.agents[1][i].goal_x);
    EXPECT_EQ(run.agents[2][i].goal_y, run.agents[1][i].goal_y);
  }
  EXPECT_EQ(moved_agents(run.agents[1], run.agents[2]), handrail::AGENT_COUNT);
}

TEST(SimulationMode, AHeldButtonReAimsEveryPassSoNoDetourOutlivesATick) {
  const ScriptResult run = run_checked("held_button_reaims.txt");
  ASSERT_EQ(run.agents.size(), 3u);
  for (const AgentLine& a : run.agents[0])
    EXPECT_TRUE(aimed_afresh_at(a, 21, 20));
  // Some agents must be following a wall in this dump, or the last loop would have no detour to
  // see cleared.
  int following = 0;
  for (const AgentLine& a : run.agents[1]) {
    following += a.follow != handrail::FOLLOW_NONE;
  }
  EXPECT_GT(following, 0) << "the crowd should force some detours";
  for (const AgentLine& a : run.agents[2])
    EXPECT_TRUE(aimed_afresh_at(a, 23, 21));
}

TEST(SimulationMode, TheRightButtonDoesNothing) {
  const ScriptResult run = run_checked("right_button.txt");
  ASSERT_EQ(run.agents.size(), 2u);
  ASSERT_EQ(run.screens.size(), 2u);
  // Equal screens mean that no wall was drawn or erased and no agent changed its cell.
  EXPECT_EQ(run.screens[0], run.screens[1]);
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_TRUE(at_rest_on_fresh_leg(run.agents[1][i]));
    EXPECT_EQ(run.agents[1][i].x, run.agents[0][i].x);
    EXPECT_EQ(run.agents[1][i].y, run.agents[0][i].y);
  }
}

TEST(SimulationMode, AGoalOnAWallCellGathersTheAgentsAroundIt) {
  const ScriptResult run = run_checked("goal_on_wall.txt");
  ASSERT_EQ(run.agents.size(), 2u);
  for (const AgentLine& a : run.agents[0]) {
    // The goal is stored as clicked, even though a wall fills that cell.
    EXPECT_EQ(a.goal_x, 60);
    EXPECT_EQ(a.goal_y, 60);
  }
  int near = 0;
  for (const AgentLine& a : run.agents[1]) {
    // Nobody can stand on (60, 60), yet all must end at rest, each with its own cell as its goal.
    EXPECT_TRUE(at_rest_on_fresh_leg(a)) << a.id;
    EXPECT_FALSE(a.x == 60 && a.y == 60);
    near += cell_distance(a.x, a.y, 60, 60) <= 8;
  }
  // 100 agents fit in the 9 x 9 square around the goal, with room to spare.
  EXPECT_EQ(near, handrail::AGENT_COUNT);
  // An agent would show as '4', so this also proves that the wall outlasted the crowd.
  EXPECT_EQ(screen_at(run.screens.at(0), 60, 60), '3');
}

TEST(SimulationMode, AGoalOnAnAgentsCellPutsThatAgentAtRestAtOnce) {
  const ScriptResult run = run_checked("goal_on_agent.txt");
  ASSERT_EQ(run.agents.size(), 2u);
  const AgentLine& first = run.agents[0][0];
  // The script's goal relies on agent 1 starting on this cell, so a change to the start cells
  // would break the test's premise.
  EXPECT_EQ(first.x, 83);
  EXPECT_EQ(first.y, 89);
  EXPECT_TRUE(at_rest_on_fresh_leg(first));
  // Agent 1 must keep the goal cell while the others crowd in around it.
  EXPECT_EQ(run.agents[1][0].x, 83);
  EXPECT_EQ(run.agents[1][0].y, 89);
  int near = 0;
  for (const AgentLine& a : run.agents[1]) {
    EXPECT_TRUE(at_rest_on_fresh_leg(a)) << a.id;
    // A distance of up to 8 covers 17 columns by 17 rows centred on the goal.
    near += cell_distance(a.x, a.y, 83, 89) <= 8;
  }
  EXPECT_GT(near, 80);
}

}  // namespace
