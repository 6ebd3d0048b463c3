// The route tracker's shortest routes follow the walls of the tick in which
// a route begins, however many routes begin in one tick.
#include "frontends/inspector/route_tracker.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontends/inspector/session_tracker.h"

namespace {

using inspector::Cell;

constexpr Cell GOAL{40, 20};

harness::Agent sent_to_goal(Cell from) {
  harness::Agent agent{};
  agent.x = agent.leg_x = from.x;
  agent.y = agent.leg_y = from.y;
  agent.goal_x = GOAL.x;
  agent.goal_y = GOAL.y;
  agent.follow = harness::FOLLOW_NONE;
  return agent;
}

// A retarget tick of every agent to GOAL over walls, the odd ids from
// (30, 20), the even from (30, 22), after which all stand on it, their
// routes ended.
void retarget_tick(inspector::RouteTracker& routes, std::int64_t number,
                   const harness::Grid& walls) {
  auto before = std::make_unique<harness::WorldSnapshot>();
  before->occupancy = walls;
  for (std::size_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    before->agents[id] = sent_to_goal({30, id % 2 == 1 ? 20 : 22});
  }
  harness::AgentTable after = before->agents;
  for (std::size_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    after[id].x = after[id].leg_x = GOAL.x;
    after[id].y = after[id].leg_y = GOAL.y;
  }
  inspector::TickReport tick;
  tick.number = number;
  tick.retargeted = true;
  routes.after_tick(tick, *before, after);
}

TEST(RouteTracker, ShortestRoutesAreOverTheWallsOfTheTickTheyBeganIn) {
  inspector::RouteTracker routes;
  auto open = std::make_unique<harness::Grid>();
  retarget_tick(routes, 1, *open);
  EXPECT_EQ(routes.route(1).shortest, 10);
  EXPECT_EQ(routes.route(2).shortest, 10);
  EXPECT_EQ(routes.route(1).field, routes.route(100).field)
      << "routes to one goal over the same walls share their field";

  // A wall across the way from y 5 to 40 at x 35: round its lower end.
  auto walled = std::make_unique<harness::Grid>(*open);
  for (int y = 5; y <= 40; ++y) {
    (*walled)[harness::WorldSnapshot::index(35, y)] = harness::WALL_CELL;
  }
  retarget_tick(routes, 2, *walled);
  const inspector::RouteField fresh(*walled, GOAL);
  EXPECT_EQ(routes.route(1).shortest, fresh.steps_from({30, 20}));
  EXPECT_EQ(routes.route(2).shortest, fresh.steps_from({30, 22}));
  EXPECT_GT(routes.route(1).shortest, 10);

  retarget_tick(routes, 3, *open);  // the wall erased again
  EXPECT_EQ(routes.route(1).shortest, 10);
  EXPECT_EQ(routes.route(2).shortest, 10);
}

}  // namespace
