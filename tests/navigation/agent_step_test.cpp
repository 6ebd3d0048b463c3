// The agent step: one agent, one tick, through whole walks around walls.
#include "navigation/agent_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "devices/screen.h"
#include "fixtures/arena_builders.h"
#include "navigation/detour_probe.h"
#include "navigation/obstacle_fill.h"
#include "pc/front_end.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"
#include "support/arena_fixture.h"

namespace {

using namespace handrail;
using test_support::world_invariants_hold;

std::int32_t pixel(std::int32_t x, std::int32_t y) {
  return pc::frame_buffer()[y * pc::SCREEN_WIDTH_PIXELS + x];
}

// The fields a test names; the others are checked where they matter.
struct Expected {
  std::int32_t x, y, follow;
};

class AgentStep : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }

  // Runs ticks until tick number last (counting from 1 across calls),
  // checking the world after every one.
  void run_to_tick(int last) {
    for (; tick_ < last; ++tick_) {
      run_movement_tick();
      ASSERT_TRUE(world_invariants_hold()) << "after tick " << tick_ + 1;
    }
  }

  void expect_agent(std::int32_t id, const Expected& e) {
    const Agent& agent = agents[id];
    EXPECT_EQ(agent.x, e.x) << "after tick " << tick_;
    EXPECT_EQ(agent.y, e.y) << "after tick " << tick_;
    EXPECT_EQ(agent.follow, e.follow) << "after tick " << tick_;
  }

  void expect_goal(std::int32_t id, std::int32_t goal_x, std::int32_t goal_y) {
    EXPECT_EQ(agents[id].goal_x, goal_x) << "after tick " << tick_;
    EXPECT_EQ(agents[id].goal_y, goal_y) << "after tick " << tick_;
  }

  void expect_new_leg_here(std::int32_t id) {
    const Agent& agent = agents[id];
    EXPECT_EQ(agent.follow, FOLLOW_NONE);
    EXPECT_EQ(agent.leg_x, agent.x);
    EXPECT_EQ(agent.leg_y, agent.y);
    EXPECT_EQ(agent.leg_steps, 0);
  }

  void expect_at_rest_here(std::int32_t id) {
    expect_new_leg_here(id);
    expect_goal(id, agents[id].x, agents[id].y);
  }

  int tick_ = 0;
};

TEST_F(AgentStep, AtRestIsNeitherChangedNorRedrawn) {
  arena::add_agent(1, 30, 30);
  Agent& agent = agents[1];
  // Odd values in the fields the at-rest test does not look at.
  agent.follow = FOLLOW_LEFT;
  agent.leg_x = 3;
  agent.leg_steps = 7;
  agent.wall_x = 31;
  agent.wall_y = 30;
  agent.heading = 2;
  arena::add_wall(31, 30);
  const Agent before = agent;
  put_pixel(30, 30, COLOUR_WALL);  // a redraw would show
  agent_step(1);
  EXPECT_EQ(std::memcmp(&before, &agents[1], sizeof before), 0);
  EXPECT_EQ(occupancy_grid[30][30], 1);
  EXPECT_EQ(pixel(30, 30), COLOUR_WALL);
  EXPECT_EQ(mark_grid[31][30], 0);
}

// One cell per tick along the leg's cells, on the goal after the larger
// coordinate distance, then at rest.
TEST_F(AgentStep, FreeStraightPathEndsOnTheGoal) {
  const struct {
    std::int32_t x, y, goal_x, goal_y;
  } cases[] = {
      {10, 10, 17, 13}, {60, 60, 50, 70}, {100, 100, 97, 20}, {5, 5, 5, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "to (" << c.goal_x << ", " << c.goal_y << ")");
    arena::clear_world();
    tick_ = 0;
    arena::add_agent(1, c.x, c.y);
    arena::send_agent(1, c.goal_x, c.goal_y);
    const std::int32_t dx = c.goal_x - c.x;
    const std::int32_t dy = c.goal_y - c.y;
    const std::int32_t major = std::max(std::abs(dx), std::abs(dy));
    for (std::int32_t k = 1; k <= major; ++k) {
      run_to_tick(k);
      // The share of the minor axis, rounded towards the leg start.
      const std::int32_t ex = std::abs(dx) >= std::abs(dy)
                                  ? c.x + dx / std::abs(dx) * k
                                  : c.x + (dx * k) / major;
      const std::int32_t ey = std::abs(dx) >= std::abs(dy)
                                  ? c.y + (dy * k) / major
                                  : c.y + dy / std::abs(dy) * k;
      expect_agent(1, {ex, ey, FOLLOW_NONE});
      EXPECT_EQ(agents[1].leg_steps, k);
    }
    const Agent arrived = agents[1];
    run_to_tick(major + 3);
    EXPECT_EQ(std::memcmp(&arrived, &agents[1], sizeof arrived), 0);
  }
}

TEST_F(AgentStep, GoalOnALoneWallStopsOneCellShort) {
  arena::add_wall(20, 10);
  arena::add_agent(1, 10, 10);
  arena::send_agent(1, 20, 10);
  run_to_tick(9);
  expect_agent(1, {19, 10, FOLLOW_NONE});
  expect_goal(1, 20, 10);
  run_to_tick(10);
  expect_agent(1, {19, 10, FOLLOW_NONE});
  expect_at_rest_here(1);
}

// The blocked cell is agent B in front of a wall; a chain of walls and
// agents joins it to the goal, or stops a corner short of it.
TEST_F(AgentStep, GoalJoinedToTheBlockedCellGivesUpAtOnce) {
  const struct {
    const char* what;
    std::initializer_list<std::string_view> arena;
    bool gives_up;
  } cases[] = {
      {"joined through walls and agents",
       {"AB.......#",  // row 20 from column 30; the goal is (39, 20)
        ".#####C###"},
       true},
      {"only a corner joins the goal",
       {"AB......#",  // the goal (38, 20) touches (37, 21) at a corner
        ".######C."},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arena::clear_world();
    tick_ = 0;
    arena::draw_arena(c.arena, 30, 20);
    const std::int32_t goal_x = c.gives_up ? 39 : 38;
    arena::send_agent(1, goal_x, 20);
    run_to_tick(1);
    if (c.gives_up) {
      expect_agent(1, {30, 20, FOLLOW_NONE});
      expect_at_rest_here(1);
    } else {
      EXPECT_NE(agents[1].follow, FOLLOW_NONE);
      expect_goal(1, goal_x, 20);
    }
  }
}

// In id order each agent sees those before it at their new cells: the
// second of a pair may enter the cell the first just left, while the first
// of a pair meets the second as an obstacle and detours (both probes count
// 0, the tie goes right).
TEST_F(AgentStep, AgentsSeeSmallerIdsWhereTheyMovedThisTick) {
  arena::add_agent(1, 11, 70);
  arena::add_agent(2, 10, 70);
  arena::send_agent(1, 20, 70);
  arena::send_agent(2, 20, 70);
  run_to_tick(1);
  expect_agent(1, {12, 70, FOLLOW_NONE});
  expect_agent(2, {11, 70, FOLLOW_NONE});

  arena::clear_world();
  tick_ = 0;
  arena::add_agent(1, 10, 70);
  arena::add_agent(2, 11, 70);
  arena::send_agent(1, 20, 70);
  arena::send_agent(2, 20, 70);
  run_to_tick(1);
  expect_agent(1, {11, 69, FOLLOW_RIGHT});
  EXPECT_EQ(agents[1].wall_x, 11);
  EXPECT_EQ(agents[1].wall_y, 70);
  expect_agent(2, {12, 70, FOLLOW_NONE});
}

// A free goal inside a closed outline: the outline is marked, not the goal,
// and neither probe ever sees the goal. The agent waits beside the outline
// with its goal, trying again every tick.
TEST_F(AgentStep, EnclosedGoalWaitsBesideTheOutline) {
  arena::add_wall_outline(40, 40, 50, 50);
  arena::add_agent(1, 20, 45);
  arena::send_agent(1, 45, 45);
  run_to_tick(19);
  expect_agent(1, {39, 45, FOLLOW_NONE});
  for (int t = 20; t <= 24; ++t) {
    run_to_tick(t);
    expect_agent(1, {39, 45, FOLLOW_NONE});
    expect_goal(1, 45, 45);
    expect_new_leg_here(1);
    EXPECT_EQ(mark_grid[40][45], 1);
    EXPECT_EQ(mark_grid[45][45], 0);
  }
  // The probes as the step ran them, with the agent lifted off its cell.
  occupancy_grid[39][45] = 0;
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 39, 45, 2, 45, 45, 1), NO_ROUTE);
  EXPECT_EQ(probe_side(FOLLOW_RIGHT, 39, 45, 2, 45, 45, 1), NO_ROUTE);
  occupancy_grid[39][45] = 1;
}

// Walks along the leg to (29, 50), where the wall blocks; both probes count
// 10 and the tie goes right: up the wall, over its top end, and a new leg
// from (30, 39) to the goal.
TEST_F(AgentStep, WalkAroundAWallInColumn30RowsFortyToSixty) {
  arena::add_wall_rect(30, 40, 30, 60);
  arena::add_agent(1, 10, 50);
  arena::send_agent(1, 50, 50);
  run_to_tick(19);
  expect_agent(1, {29, 50, FOLLOW_NONE});
  EXPECT_EQ(agents[1].leg_steps, 19);

  // The probes of tick 20, from the agent lifted off its cell.
  clear_grid(mark_grid);
  occupancy_grid[29][50] = 0;
  fill_obstacle(30, 50, 1);
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 29, 50, 2, 50, 50, 1), 10);
  EXPECT_EQ(probe_side(FOLLOW_RIGHT, 29, 50, 2, 50, 50, 1), 10);
  occupancy_grid[29][50] = 1;

  run_to_tick(20);
  expect_agent(1, {29, 49, FOLLOW_RIGHT});
  EXPECT_EQ(agents[1].wall_x, 30);
  EXPECT_EQ(agents[1].wall_y, 49);
  EXPECT_EQ(agents[1].heading, 0);
  EXPECT_EQ(agents[1].leg_steps, 19);  // the abandoned leg is kept
  for (int t = 21; t <= 29; ++t) {
    run_to_tick(t);
    expect_agent(1, {29, 49 - (t - 20), FOLLOW_RIGHT});
    EXPECT_EQ(agents[1].wall_x, 30);
    EXPECT_EQ(agents[1].wall_y, 49 - (t - 20));
  }
  run_to_tick(30);
  expect_agent(1, {30, 39, FOLLOW_RIGHT});
  EXPECT_EQ(agents[1].wall_y, 40);
  run_to_tick(31);
  expect_agent(1, {30, 39, FOLLOW_NONE});
  expect_new_leg_here(1);
  expect_goal(1, 50, 50);
  for (int t = 32; t <= 51; ++t) {
    run_to_tick(t);
    const std::int32_t k = t - 31;  // 20 columns, 11 rows
    expect_agent(1, {30 + k, 39 + 11 * k / 20, FOLLOW_NONE});
  }
  expect_agent(1, {50, 50, FOLLOW_NONE});
  run_to_tick(53);
  expect_agent(1, {50, 50, FOLLOW_NONE});
}

// The right probe climbs to row 1 and steps onto the ring, the left one
// counts 21: down the wall, under its bottom end, a new leg from (31, 30).
TEST_F(AgentStep, WalkAroundAWallInColumn30FromTheTopRow) {
  arena::add_wall_rect(30, 1, 30, 30);
  arena::add_agent(1, 10, 10);
  arena::send_agent(1, 50, 10);
  run_to_tick(19);
  expect_agent(1, {29, 10, FOLLOW_NONE});

  clear_grid(mark_grid);
  occupancy_grid[29][10] = 0;
  fill_obstacle(30, 10, 1);
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 29, 10, 2, 50, 10, 1), 21);
  EXPECT_EQ(probe_side(FOLLOW_RIGHT, 29, 10, 2, 50, 10, 1), NO_ROUTE);
  occupancy_grid[29][10] = 1;

  run_to_tick(20);
  expect_agent(1, {29, 11, FOLLOW_LEFT});
  EXPECT_EQ(agents[1].wall_x, 30);
  EXPECT_EQ(agents[1].wall_y, 11);
  EXPECT_EQ(agents[1].heading, 4);
  for (int t = 21; t <= 39; ++t) {
    run_to_tick(t);
    expect_agent(1, {29, 11 + (t - 20), FOLLOW_LEFT});
  }
  expect_agent(1, {29, 30, FOLLOW_LEFT});
  run_to_tick(40);
  expect_agent(1, {30, 31, FOLLOW_LEFT});
  run_to_tick(41);
  expect_agent(1, {31, 30, FOLLOW_LEFT});
  run_to_tick(42);
  expect_agent(1, {31, 30, FOLLOW_NONE});
  expect_new_leg_here(1);
  expect_goal(1, 50, 10);
  for (int t = 43; t <= 62; ++t) {
    run_to_tick(t);
    const std::int32_t k = t - 42;  // 20 rows up, 19 columns
    expect_agent(1, {31 + 19 * k / 20, 30 - k, FOLLOW_NONE});
  }
  expect_agent(1, {50, 10, FOLLOW_NONE});
}

// The following branch from hand-built states: the agent at (20, 20)
// follows on the right with wall cell (21, 20) and heading 0 (up).
TEST_F(AgentStep, FollowingTransitions) {
  enum Outcome { RESTS, NEW_LEG, MOVES };
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> arena;  // from (18, 17)
    std::int32_t goal_x, goal_y;
    std::size_t marked;  // cells holding the agent's id afterwards
    Outcome outcome;
    Expected after;
  };
  const Case cases[] = {
      {"the wall cell, left by its agent, is the goal",
       {"....", "....", "....", "....", "...."},
       21,
       20,
       1,
       RESTS,
       {20, 20, FOLLOW_NONE}},
      {"the freed wall cell joins the walls beside it and may be entered",
       {"....", "...#", "...#", "....", "...#"},
       30,
       19,
       4,
       MOVES,
       {21, 20, FOLLOW_RIGHT}},
      {"the line to the goal is clear",
       {"....", "....", "...#", "...#", "...."},
       20,
       10,
       2,
       NEW_LEG,
       {20, 20, FOLLOW_NONE}},
      {"boxed in, no wall step",
       {"....", "....", ".###", ".#.#", ".###"},
       40,
       20,
       8,
       NEW_LEG,
       {20, 20, FOLLOW_NONE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arena::clear_world();
    arena::draw_arena(c.arena, 18, 17);
    arena::add_agent(1, 20, 20);
    arena::send_agent(1, c.goal_x, c.goal_y);
    Agent& agent = agents[1];
    agent.follow = FOLLOW_RIGHT;
    agent.wall_x = 21;
    agent.wall_y = 20;
    agent.heading = 0;
    agent.leg_steps = 4;
    agent_step(1);
    EXPECT_TRUE(world_invariants_hold());
    expect_agent(1, c.after);
    EXPECT_EQ(mark_grid[21][20], 1);  // marked even when free
    std::size_t marked = 0;
    for (const auto& column : mark_grid) {
      for (std::int32_t mark : column) marked += mark == 1;
    }
    EXPECT_EQ(marked, c.marked);
    switch (c.outcome) {
      case RESTS: expect_at_rest_here(1); break;
      case NEW_LEG:
        expect_new_leg_here(1);
        expect_goal(1, c.goal_x, c.goal_y);
        break;
      case MOVES:
        EXPECT_EQ(agent.leg_steps, 4);  // the abandoned leg is kept
        EXPECT_EQ(agent.heading, 2);
        EXPECT_EQ(agent.wall_x, 21);
        EXPECT_EQ(agent.wall_y, 21);
        expect_goal(1, c.goal_x, c.goal_y);
        break;
    }
  }
}

// A following step that would land on the border ring gives up instead.
TEST_F(AgentStep, FollowingOntoTheBorderRingGivesUp) {
  arena::add_wall_rect(1, 51, 1, 53);
  arena::add_agent(1, 1, 50);
  arena::send_agent(1, 1, 60);
  Agent& agent = agents[1];
  agent.follow = FOLLOW_LEFT;
  agent.wall_x = 1;
  agent.wall_y = 51;
  agent.heading = 4;
  agent_step(1);
  EXPECT_TRUE(world_invariants_hold());
  expect_agent(1, {1, 50, FOLLOW_NONE});
  expect_at_rest_here(1);
}

}  // namespace
