// The agent step: leg, detour start, wall following, give-up and new leg.
// The rule of reference/agent_step.cpp, with the leg's cell from the leg's
// progress, the marking shared among the tick's steps, the probes from
// memory and the caches told of every cell freed and taken
// (agent_step_hooks.h).
#include "navigation/agent_step.h"

#include "devices/screen.h"
#include "navigation/agent_step_hooks.h"
#include "navigation/detour_probe.h"
#include "navigation/leg_progress.h"
#include "navigation/line_of_sight.h"
#include "navigation/shared_marking.h"
#include "navigation/wall_following.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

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

// The leg's next cell is taken: mark the obstacle and go round it, start a
// new leg or give up. Kept out of line, so that the step of an agent whose
// way is free stays small.
[[gnu::noinline]] void meet_obstacle(Agent& agent, std::int32_t id,
                                     std::int32_t next_x, std::int32_t next_y) {
  const std::int32_t leg_direction =
      direction_of_move(agent.x, agent.y, next_x, next_y);
  mark_obstacle_shared(next_x, next_y, id);
  if (goal_is_marked(agent, id)) {
    give_up(agent);
    return;
  }
  // Both probes always run, left first; they write nothing.
  std::int32_t left_count = 0;
  std::int32_t right_count = 0;
  probe_both_sides(agent, id, leg_direction, next_x, next_y, left_count,
                   right_count);
  if (left_count == NO_ROUTE && right_count == NO_ROUTE) {
    begin_new_leg(agent);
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
}

void step_along_leg(Agent& agent, std::int32_t id) {
  std::int32_t next_x = 0;
  std::int32_t next_y = 0;
  leg_step(id, agent, next_x, next_y);
  if (occupancy_grid[next_x][next_y] == 0) {
    agent.x = next_x;
    agent.y = next_y;
    ++agent.leg_steps;
    return;
  }
  meet_obstacle(agent, id, next_x, next_y);
}

[[gnu::noinline]] void step_along_wall(Agent& agent, std::int32_t id) {
  // Re-marked every tick: agents may have joined or left the obstacle.
  mark_obstacle_shared(agent.wall_x, agent.wall_y, id);
  if (goal_is_marked(agent, id)) {
    give_up(agent);
    return;
  }
  if (line_is_clear(agent.x, agent.y, agent.goal_x, agent.goal_y, id) == 1) {
    begin_new_leg(agent);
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
    return;
  }
  if (!is_interior(next_x, next_y)) {
    give_up(agent);
    return;
  }
  agent.x = next_x;
  agent.y = next_y;
  agent.heading = direction;
  agent.wall_x = next_wall_x;
  agent.wall_y = next_wall_y;
}

}  // namespace

void agent_step(std::int32_t id) {
  caches_begin_step(id);
  Agent& agent = agents[id];
  const std::int32_t old_x = agent.x;
  const std::int32_t old_y = agent.y;
  if (old_x == agent.goal_x && old_y == agent.goal_y) return;
  occupancy_grid[old_x][old_y] = 0;  // lifted off: never its own obstacle
  caches_cell_freed(old_x, old_y);
  if (agent.follow == FOLLOW_NONE) {
    step_along_leg(agent, id);
  } else {
    step_along_wall(agent, id);
  }
  const std::int32_t new_x = agent.x;
  const std::int32_t new_y = agent.y;
  occupancy_grid[new_x][new_y] = id;
  caches_cell_taken(new_x, new_y);
  caches_step_done(old_x, old_y, new_x, new_y, id);
  put_pixel(old_x, old_y, COLOUR_EMPTY);
  put_pixel(new_x, new_y, COLOUR_AGENT);
}

}  // namespace handrail
