// The agent step: leg, detour start, wall following, give-up and new leg.
#include "navigation/reference/agent_step.h"

#include "devices/screen.h"
#include "navigation/reference/detour_probe.h"
#include "navigation/reference/line_of_sight.h"
#include "navigation/reference/line_stepping.h"
#include "navigation/reference/obstacle_marking.h"
#include "navigation/reference/step_observer.h"
#include "navigation/reference/wall_following.h"
#include "shell/world_state.h"

namespace handrail::reference {

const StepObserver* step_observer = nullptr;

namespace {

// What a watcher is told (step_observer.h). The step only tests whether
// anyone watches; the telling is out of line, so that unwatched the
// reference runs as it did before it could be watched. (Not marked cold:
// that moves every function of a program after it, and the reference's
// small ticks move by a third with their loops' alignment.)
[[gnu::noinline]] void report_marked(std::int32_t x, std::int32_t y) {
  step_observer->marked(step_observer->context, x, y);
}

[[gnu::noinline]] void report_counts(std::int32_t left_count,
                                     std::int32_t right_count) {
  step_observer->probes_counted(step_observer->context, left_count,
                                right_count);
}

[[gnu::noinline]] void report_step(std::int32_t how) {
  step_observer->step_taken(step_observer->context, how);
}

void tell_marked(std::int32_t x, std::int32_t y) {
  if (step_observer) [[unlikely]]
    report_marked(x, y);
}

void tell_counts(std::int32_t left_count, std::int32_t right_count) {
  if (step_observer) [[unlikely]]
    report_counts(left_count, right_count);
}

void tell_step(std::int32_t how) {
  if (step_observer) [[unlikely]]
    report_step(how);
}

// Rest where the agent stands; the old goal is dropped.
void give_up(Agent& agent) {
  agent.follow = FOLLOW_NONE;
  agent.leg_steps = 0;
  agent.leg_x = agent.goal_x = agent.x;
  agent.leg_y = agent.goal_y = agent.y;
}

// Go straight again from where the agent stands, same goal.
void begin_new_leg(Agent& agent) {
  agent.follow = FOLLOW_NONE;
  agent.leg_steps = 0;
  agent.leg_x = agent.x;
  agent.leg_y = agent.y;
}

bool goal_is_marked(const Agent& agent, std::int32_t id) {
  return mark_grid[agent.goal_x][agent.goal_y] == id;
}

void step_along_leg(Agent& agent, std::int32_t id) {
  std::int32_t next_x = 0;
  std::int32_t next_y = 0;
  const std::int32_t leg_direction =
      line_step(agent.leg_x, agent.leg_y, agent.goal_x, agent.goal_y, agent.x,
                agent.y, agent.leg_steps, next_x, next_y);
  if (occupancy_grid[next_x][next_y] == 0) {
    agent.x = next_x;
    agent.y = next_y;
    ++agent.leg_steps;
    tell_step(STEP_ALONG_LEG);
    return;
  }
  mark_obstacle(next_x, next_y, id);
  tell_marked(next_x, next_y);
  if (goal_is_marked(agent, id)) {
    give_up(agent);
    tell_step(STEP_GOAL_IN_OBSTACLE);
    return;
  }
  // Both probes always run, left first; they write nothing.
  const std::int32_t left_count =
      probe_side(FOLLOW_LEFT, agent.x, agent.y, leg_direction, agent.goal_x,
                 agent.goal_y, id);
  const std::int32_t right_count =
      probe_side(FOLLOW_RIGHT, agent.x, agent.y, leg_direction, agent.goal_x,
                 agent.goal_y, id);
  tell_counts(left_count, right_count);
  if (left_count == NO_ROUTE && right_count == NO_ROUTE) {
    begin_new_leg(agent);
    tell_step(STEP_NO_ROUTE);
    return;
  }
  const std::int32_t side =
      left_count < right_count ? FOLLOW_LEFT : FOLLOW_RIGHT;  // tie: right
  // The winning probe's first step, taken again on the same grids: it
  // succeeds and lands in the interior, so it is not tested again.
  std::int32_t next_wall_x = 0;
  std::int32_t next_wall_y = 0;
  agent.heading = wall_step(side, agent.x, agent.y, leg_direction, id, next_x,
                            next_y, next_wall_x, next_wall_y);
  agent.follow = side;
  agent.x = next_x;
  agent.y = next_y;
  agent.wall_x = next_wall_x;
  agent.wall_y = next_wall_y;
  tell_step(STEP_DETOUR);
}

void step_along_wall(Agent& agent, std::int32_t id) {
  // Re-marked every tick: agents may have joined or left the obstacle.
  mark_obstacle(agent.wall_x, agent.wall_y, id);
  tell_marked(agent.wall_x, agent.wall_y);
  if (goal_is_marked(agent, id)) {
    give_up(agent);
    tell_step(STEP_GOAL_IN_OBSTACLE);
    return;
  }
  if (line_is_clear(agent.x, agent.y, agent.goal_x, agent.goal_y, id) == 1) {
    begin_new_leg(agent);
    tell_step(STEP_LINE_CLEAR);
    return;
  }
  std::int32_t next_x = 0;
  std::int32_t next_y = 0;
  std::int32_t next_wall_x = 0;
  std::int32_t next_wall_y = 0;
  const std::int32_t direction =
      wall_step(agent.follow, agent.x, agent.y, agent.heading, id, next_x,
                next_y, next_wall_x, next_wall_y);
  if (direction == -1) {
    begin_new_leg(agent);
    tell_step(STEP_NO_WALL_STEP);
    return;
  }
  if (!is_interior(next_x, next_y)) {
    give_up(agent);
    tell_step(STEP_LEAVES_INTERIOR);
    return;
  }
  agent.x = next_x;
  agent.y = next_y;
  agent.heading = direction;
  agent.wall_x = next_wall_x;
  agent.wall_y = next_wall_y;
  tell_step(STEP_ALONG_WALL);
}

}  // namespace

void agent_step(std::int32_t id) {
  Agent& agent = agents[id];
  if (agent.x == agent.goal_x && agent.y == agent.goal_y) return;
  const std::int32_t old_x = agent.x;
  const std::int32_t old_y = agent.y;
  occupancy_grid[old_x][old_y] = 0;  // lifted off: never its own obstacle
  if (agent.follow == FOLLOW_NONE) {
    step_along_leg(agent, id);
  } else {
    step_along_wall(agent, id);
  }
  occupancy_grid[agent.x][agent.y] = id;
  put_pixel(old_x, old_y, COLOUR_EMPTY);
  put_pixel(agent.x, agent.y, COLOUR_AGENT);
}

}  // namespace handrail::reference
