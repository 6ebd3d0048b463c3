// Leg progress: the incrementally stepped leg cell is the closed-form one
// for every record, however the record changed since the agent's last step.
#include "navigation/leg_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "navigation/line_stepping.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

// Steps agent id's record through leg_step and checks the answer against
// line_step on the same record.
void expect_closed_form(std::int32_t id, const Agent& agent) {
  std::int32_t next_x = -99;
  std::int32_t next_y = -99;
  leg_step(id, agent, next_x, next_y);
  const std::int32_t direction =
      direction_of_move(agent.x, agent.y, next_x, next_y);
  std::int32_t expected_x = -98;
  std::int32_t expected_y = -98;
  const std::int32_t expected_direction =
      line_step(agent.leg_x, agent.leg_y, agent.goal_x, agent.goal_y, agent.x,
                agent.y, agent.leg_steps, expected_x, expected_y);
  ASSERT_EQ(next_x, expected_x);
  ASSERT_EQ(next_y, expected_y);
  ASSERT_EQ(direction, expected_direction);
}

Agent on_leg(std::int32_t x, std::int32_t y, std::int32_t goal_x,
             std::int32_t goal_y) {
  Agent agent{};
  agent.x = agent.leg_x = x;
  agent.y = agent.leg_y = y;
  agent.goal_x = goal_x;
  agent.goal_y = goal_y;
  return agent;
}

// Walks the leg as the agent step does: to the cell found, one more step.
void walk(std::int32_t id, Agent& agent, std::int32_t steps) {
  for (std::int32_t i = 0; i < steps; ++i) {
    expect_closed_form(id, agent);
    std::int32_t next_x = 0;
    std::int32_t next_y = 0;
    leg_step(id, agent, next_x, next_y);
    agent.x = next_x;
    agent.y = next_y;
    ++agent.leg_steps;
  }
}

// Every direction and every length up to 24 cells, and past the goal,
// where the pattern repeats; the leg starts at the arena's middle.
TEST(LegProgress, EveryShortLegCellForCellPastItsGoal) {
  for (std::int32_t dx = -24; dx <= 24; ++dx) {
    for (std::int32_t dy = -24; dy <= 24; ++dy) {
      SCOPED_TRACE(testing::Message() << "delta " << dx << ", " << dy);
      Agent agent = on_leg(60, 64, 60 + dx, 64 + dy);
      walk(7, agent, 30);
    }
  }
}

// The longest legs: corner to corner and edge to edge of the interior.
TEST(LegProgress, LongLegsAcrossTheArena) {
  const struct {
    std::int32_t x, y, goal_x, goal_y;
  } legs[] = {{1, 1, 118, 126}, {118, 126, 1, 1}, {1, 126, 118, 1},
              {118, 1, 1, 126}, {1, 64, 118, 63}, {60, 1, 61, 126},
              {1, 1, 118, 2},   {2, 126, 1, 1},   {117, 3, 1, 125}};
  for (const auto& leg : legs) {
    SCOPED_TRACE(testing::Message() << leg.x << ", " << leg.y << " -> "
                                    << leg.goal_x << ", " << leg.goal_y);
    Agent agent = on_leg(leg.x, leg.y, leg.goal_x, leg.goal_y);
    walk(3, agent, 130);
  }
}

// What the rest of the program does to a record between steps: an agent
// blocked stays put, a new leg begins where it stands, all are retargeted
// mid-leg, a record is written outright; each answer must be the closed
// form's.
TEST(LegProgress, RecordsChangedBetweenStepsStillGetTheClosedForm) {
  Agent agent = on_leg(10, 20, 90, 50);
  walk(1, agent, 5);
  SCOPED_TRACE("blocked: the same question three times");
  for (int i = 0; i < 3; ++i) expect_closed_form(1, agent);
  walk(1, agent, 2);

  SCOPED_TRACE("a new leg from where it stands, same goal");
  agent.leg_x = agent.x;
  agent.leg_y = agent.y;
  agent.leg_steps = 0;
  walk(1, agent, 6);

  SCOPED_TRACE("retargeted mid-leg: only the goal changes");
  agent.goal_x = 15;
  agent.goal_y = 100;
  expect_closed_form(1, agent);
  agent.leg_x = agent.x;
  agent.leg_y = agent.y;
  agent.leg_steps = 0;
  walk(1, agent, 4);

  SCOPED_TRACE("the goal moved by one cell on each axis in turn");
  for (const auto& [gx, gy] : {std::pair{16, 100}, {16, 101}, {15, 101}}) {
    agent.goal_x = gx;
    agent.goal_y = gy;
    walk(1, agent, 2);
  }

  SCOPED_TRACE("the leg start moved, goal and count kept");
  agent.leg_x += 1;
  walk(1, agent, 2);
  agent.leg_y -= 1;
  walk(1, agent, 2);

  SCOPED_TRACE("counts that jump, fall back and go below zero");
  for (const std::int32_t steps : {9, 11, 10, 3, 4, -1, 0, 1, -5, -4, -4, 0}) {
    agent.leg_steps = steps;
    expect_closed_form(1, agent);
  }

  SCOPED_TRACE("the agent moved off its leg: no direction or a far one");
  agent.x = agent.leg_x + 40;
  expect_closed_form(1, agent);
  agent.leg_steps += 1;
  expect_closed_form(1, agent);

  SCOPED_TRACE("another agent's record asked under this id");
  Agent other = on_leg(100, 100, 20, 110);
  walk(1, other, 3);
  walk(1, agent, 3);
}

// Random records and changes, several agents in turn, each answer checked.
TEST(LegProgress, RandomSessionsOfStepsAndChanges) {
  std::mt19937 random(15);
  auto coordinate = [&random](std::int32_t limit) {
    return static_cast<std::int32_t>(random() % static_cast<unsigned>(limit));
  };
  Agent agents_here[4] = {};
  for (Agent& agent : agents_here) {
    agent = on_leg(1 + coordinate(118), 1 + coordinate(126),
                   1 + coordinate(118), 1 + coordinate(126));
  }
  for (int round = 0; round < 20000; ++round) {
    const std::int32_t index = coordinate(4);
    Agent& agent = agents_here[index];
    const std::int32_t id = 40 + index;
    switch (coordinate(8)) {
      case 0:  // new leg where it stands
        agent.leg_x = agent.x;
        agent.leg_y = agent.y;
        agent.leg_steps = 0;
        break;
      case 1:  // retargeted
        agent.goal_x = 1 + coordinate(118);
        agent.goal_y = 1 + coordinate(126);
        break;
      case 2:  // blocked: no change
        break;
      default: break;
    }
    SCOPED_TRACE(round);
    std::int32_t next_x = 0;
    std::int32_t next_y = 0;
    expect_closed_form(id, agent);
    if (coordinate(8) != 0) {
      leg_step(id, agent, next_x, next_y);
      agent.x = next_x;
      agent.y = next_y;
      ++agent.leg_steps;
    }
  }
}

}  // namespace
