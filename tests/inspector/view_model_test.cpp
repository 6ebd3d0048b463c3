// The view model on small arenas: states, counts, what a step did, and the
// cells drawn for a chosen agent.
#include "frontends/inspector/view_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/arena_builders.h"
#include "harness/world_snapshot.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace {

using namespace handrail;
using harness::Agent;
using inspector::AgentState;
using inspector::Cell;
using inspector::StepOutcome;

Agent record(std::int32_t x, std::int32_t y, std::int32_t goal_x,
             std::int32_t goal_y, std::int32_t follow) {
  Agent agent{};
  agent.x = agent.leg_x = x;
  agent.y = agent.leg_y = y;
  agent.goal_x = goal_x;
  agent.goal_y = goal_y;
  agent.follow = follow;
  return agent;
}

TEST(ClassifyAgent, StatesFromCellGoalAndFollowMode) {
  const struct {
    Agent agent;
    AgentState state;
  } cases[] = {
      {record(5, 5, 5, 5, FOLLOW_NONE), AgentState::at_rest},
      // On its goal it is at rest, whatever the follow mode says.
      {record(5, 5, 5, 5, FOLLOW_RIGHT), AgentState::at_rest},
      {record(5, 5, 9, 5, FOLLOW_NONE), AgentState::on_leg},
      {record(5, 5, 9, 5, FOLLOW_LEFT), AgentState::following_left},
      {record(5, 5, 5, 9, FOLLOW_RIGHT), AgentState::following_right},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inspector::classify_agent(c.agent), c.state)
        << inspector::state_name(c.state);
  }
}

TEST(CountStates, CountsEveryIdOnce) {
  harness::AgentTable agents{};
  // Ids never placed read as at rest on (0, 0): all 100 are counted.
  agents[1] = record(5, 5, 9, 5, FOLLOW_NONE);
  agents[2] = record(6, 6, 9, 5, FOLLOW_NONE);
  agents[3] = record(7, 7, 9, 5, FOLLOW_LEFT);
  agents[100] = record(8, 8, 9, 5, FOLLOW_RIGHT);
  const inspector::StateCounts counts = inspector::count_states(agents);
  EXPECT_EQ(counts[static_cast<std::size_t>(AgentState::at_rest)], 96);
  EXPECT_EQ(counts[static_cast<std::size_t>(AgentState::on_leg)], 2);
  EXPECT_EQ(counts[static_cast<std::size_t>(AgentState::following_left)], 1);
  EXPECT_EQ(counts[static_cast<std::size_t>(AgentState::following_right)], 1);
}

// Hand-built pairs of records, one for each way a step can end.
TEST(ClassifyStep, EveryTransitionOfTheStep) {
  Agent detour_right = record(29, 49, 50, 50, FOLLOW_RIGHT);
  detour_right.leg_x = 10;
  Agent followed = record(29, 48, 50, 50, FOLLOW_RIGHT);
  const struct {
    const char* what;
    Agent start, after;
    StepOutcome outcome;
  } cases[] = {
      {"at rest", record(5, 5, 5, 5, FOLLOW_LEFT),
       record(5, 5, 5, 5, FOLLOW_LEFT), StepOutcome::resting},
      {"one cell on", record(5, 5, 9, 5, FOLLOW_NONE),
       record(6, 5, 9, 5, FOLLOW_NONE), StepOutcome::moved},
      {"onto the goal", record(8, 5, 9, 5, FOLLOW_NONE),
       record(9, 5, 9, 5, FOLLOW_NONE), StepOutcome::arrived},
      {"detour left", record(29, 10, 50, 10, FOLLOW_NONE),
       record(29, 11, 50, 10, FOLLOW_LEFT), StepOutcome::detour_left},
      {"detour right", record(29, 50, 50, 50, FOLLOW_NONE), detour_right,
       StepOutcome::detour_right},
      {"gave up on a leg", record(19, 10, 20, 10, FOLLOW_NONE),
       record(19, 10, 19, 10, FOLLOW_NONE), StepOutcome::gave_up},
      {"no route", record(39, 45, 45, 45, FOLLOW_NONE),
       record(39, 45, 45, 45, FOLLOW_NONE), StepOutcome::no_route},
      {"wall step", record(29, 49, 50, 50, FOLLOW_RIGHT), followed,
       StepOutcome::followed},
      {"gave up following", record(29, 49, 50, 50, FOLLOW_LEFT),
       record(29, 49, 29, 49, FOLLOW_NONE), StepOutcome::gave_up},
      {"new leg", record(30, 39, 50, 50, FOLLOW_RIGHT),
       record(30, 39, 50, 50, FOLLOW_NONE), StepOutcome::new_leg},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inspector::classify_step(c.start, c.after), c.outcome) << c.what;
  }
}

// Runs real movement ticks on a fixture and classifies every step of agent
// 1 from snapshots taken before and after each tick.
class StepsOnFixtures : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }

  // The outcomes of agent id's step in ticks 1..ticks.
  std::vector<StepOutcome> run(int ticks, std::int32_t id = 1) {
    std::vector<StepOutcome> outcomes;
    for (int t = 0; t < ticks; ++t) {
      before_ = harness::take_snapshot();
      run_movement_tick();
      after_ = harness::take_snapshot();
      outcomes.push_back(inspector::classify_step(
          before_.agents[static_cast<std::size_t>(id)],
          after_.agents[static_cast<std::size_t>(id)]));
    }
    return outcomes;
  }

  // outcome repeated n times.
  static std::vector<StepOutcome> times(StepOutcome outcome, int n) {
    return std::vector<StepOutcome>(static_cast<std::size_t>(n), outcome);
  }
  static std::vector<StepOutcome> join(
      std::initializer_list<std::vector<StepOutcome>> parts) {
    std::vector<StepOutcome> all;
    for (const auto& part : parts)
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  harness::WorldSnapshot before_;
  harness::WorldSnapshot after_;
};

TEST_F(StepsOnFixtures, GoalOnALoneWallGivesUpOneCellShort) {
  arena::add_wall(20, 10);
  arena::add_agent(1, 10, 10);
  arena::send_agent(1, 20, 10);
  EXPECT_EQ(run(12), join({times(StepOutcome::moved, 9),
                           {StepOutcome::gave_up},
                           times(StepOutcome::resting, 2)}));
}

TEST_F(StepsOnFixtures, EnclosedGoalFindsNoRouteEveryTick) {
  arena::add_wall_outline(40, 40, 50, 50);
  arena::add_agent(1, 20, 45);
  arena::send_agent(1, 45, 45);
  EXPECT_EQ(run(24), join({times(StepOutcome::moved, 19),
                           times(StepOutcome::no_route, 5)}));
}

TEST_F(StepsOnFixtures, TieGoesRightThenANewLegToTheGoal) {
  arena::add_wall_rect(30, 40, 30, 60);
  arena::add_agent(1, 10, 50);
  arena::send_agent(1, 50, 50);
  // 19 cells of the leg, the detour start, ten wall steps up and over the
  // top end, the new leg, and its 20 cells onto the goal.
  EXPECT_EQ(run(52), join({times(StepOutcome::moved, 19),
                           {StepOutcome::detour_right},
                           times(StepOutcome::followed, 10),
                           {StepOutcome::new_leg},
                           times(StepOutcome::moved, 19),
                           {StepOutcome::arrived, StepOutcome::resting}}));
}

TEST_F(StepsOnFixtures, RightSideOntoTheRingLosesToTheLeft) {
  arena::add_wall_rect(30, 1, 30, 30);
  arena::add_agent(1, 10, 10);
  arena::send_agent(1, 50, 10);
  const std::vector<StepOutcome> outcomes = run(20);
  EXPECT_EQ(outcomes.back(), StepOutcome::detour_left);
}

TEST_F(StepsOnFixtures, FollowingOntoTheRingGivesUp) {
  // Following on the left, down the wall in column 1: its next wall step
  // would enter column 0.
  arena::add_wall_rect(1, 51, 1, 53);
  arena::add_agent(1, 1, 50);
  arena::send_agent(1, 1, 60);
  handrail::Agent& agent = agents[1];
  agent.follow = FOLLOW_LEFT;
  agent.wall_x = 1;
  agent.wall_y = 51;
  agent.heading = 4;
  EXPECT_EQ(run(2), (std::vector<StepOutcome>{StepOutcome::gave_up,
                                              StepOutcome::resting}));
}

TEST_F(StepsOnFixtures, MarkedCellsAreTheObstacleOfTheLastTick) {
  arena::add_wall(20, 10);
  arena::add_agent(1, 10, 10);
  arena::send_agent(1, 20, 10);
  run(9);
  EXPECT_TRUE(inspector::marked_cells(after_, 1).empty());  // free walk
  run(1);  // the tick of the give-up marked the lone wall
  EXPECT_EQ(inspector::marked_cells(after_, 1), (std::vector<Cell>{{20, 10}}));
  run(1);  // marks last one tick
  EXPECT_TRUE(inspector::marked_cells(after_, 1).empty());
}

TEST_F(StepsOnFixtures, MarkedOutlineAndATakeOverByALargerId) {
  arena::add_wall_outline(40, 40, 50, 50);
  arena::add_agent(1, 39, 45);
  arena::send_agent(1, 45, 45);
  run(1);
  std::vector<Cell> outline;
  for (std::int32_t x = 40; x <= 50; ++x) {
    for (std::int32_t y = 40; y <= 50; ++y) {
      if (x == 40 || x == 50 || y == 40 || y == 50) outline.push_back({x, y});
    }
  }
  EXPECT_EQ(inspector::marked_cells(after_, 1), outline);

  // A second waiting agent, stepped later in the tick, marks the same
  // outline (and agent 1 beside it) with its id. Agent 1 keeps one cell:
  // agent 2's own, which agent 1's marking covered and which agent 2's
  // step lifted off the grid while it marked.
  arena::add_agent(2, 51, 45);
  arena::send_agent(2, 45, 45);
  run(1);
  EXPECT_EQ(inspector::marked_cells(after_, 1), (std::vector<Cell>{{51, 45}}));
  const std::vector<Cell> marked_by_2 = inspector::marked_cells(after_, 2);
  EXPECT_EQ(marked_by_2.size(), outline.size() + 1);
  EXPECT_NE(std::find(marked_by_2.begin(), marked_by_2.end(), Cell{39, 45}),
            marked_by_2.end());
}

TEST(LegCells, FromTheLegStartToTheGoalByTheLineStepping) {
  Agent agent = record(2, 1, 5, 3, FOLLOW_NONE);
  agent.leg_x = 1;
  agent.leg_y = 1;
  agent.leg_steps = 1;
  EXPECT_EQ(inspector::leg_cells(agent),
            (std::vector<Cell>{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}));
  Agent steep = record(10, 10, 9, 14, FOLLOW_NONE);
  EXPECT_EQ(
      inspector::leg_cells(steep),
      (std::vector<Cell>{{10, 10}, {10, 11}, {10, 12}, {10, 13}, {9, 14}}));
  EXPECT_TRUE(inspector::leg_cells(record(7, 7, 7, 7, FOLLOW_NONE)).empty());
}

TEST_F(StepsOnFixtures, ViewOfAFollowingAgent) {
  arena::add_wall_rect(30, 40, 30, 60);
  arena::add_agent(1, 10, 50);
  arena::send_agent(1, 50, 50);
  run(22);  // two wall steps up after the detour start
  const inspector::AgentView view = inspector::view_agent(after_, 1);
  EXPECT_EQ(view.state, AgentState::following_right);
  ASSERT_TRUE(view.has_wall);
  EXPECT_EQ(view.wall, (Cell{30, 47}));
  EXPECT_EQ(view.heading, 0);
  EXPECT_EQ(inspector::direction_name(view.heading), "up");
  // The leg it left: from (10, 50) to the goal, 41 cells.
  ASSERT_EQ(view.leg.size(), 41u);
  EXPECT_EQ(view.leg.front(), (Cell{10, 50}));
  EXPECT_EQ(view.leg.back(), (Cell{50, 50}));
  EXPECT_EQ(view.marked.size(), 21u);  // the wall, re-marked this tick
  EXPECT_EQ(inspector::agent_at(after_, 29, 47), 1);
  EXPECT_EQ(inspector::agent_at(after_, 30, 47), 0);  // a wall
  EXPECT_EQ(inspector::agent_at(after_, -1, 47), 0);
}

}  // namespace
