// The tick worked out again, step by step, on copies.
#include "frontends/inspector/tick_replay.h"

#include <algorithm>

#include "harness/world_geometry.h"
#include "harness/world_snapshot.h"

namespace inspector {

using harness::Agent;
using harness::FOLLOW_LEFT;
using harness::FOLLOW_NONE;
using harness::FOLLOW_RIGHT;
using harness::NO_ROUTE;
using harness::PROBE_LIMIT;

// Per probe walk, the headings seen at each cell: bit h of headings[i]
// counts only while walk_of[i] holds the current walk's number.
struct TickReplay::Scratch {
  std::vector<std::int32_t> walk_of =
      std::vector<std::int32_t>(harness::ARENA_WIDTH * harness::ARENA_HEIGHT);
  std::vector<std::uint8_t> headings =
      std::vector<std::uint8_t>(harness::ARENA_WIDTH * harness::ARENA_HEIGHT);
  // Probe raises this before each walk, so walks count from 1 and the zeros walk_of starts with
  // match none of them.
  std::int32_t walk = 0;
  // Kept between markings so its storage is reused; mark_obstacle resets its contents on each
  // call.
  std::vector<Cell> pending;  // the marking's cells still to spread from
};

namespace {

bool at_goal(const Agent& agent) {
  return agent.x == agent.goal_x && agent.y == agent.goal_y;
}

// The step's view of the copies.
struct Step {
  harness::WorldSnapshot& world;
  TickReplay::Scratch& scratch;
  // Doubles as the value written to the marks, so a mark left by another agent in the same tick
  // never reads as this agent's obstacle.
  std::int32_t id;

  std::int32_t& occupancy(std::int32_t x, std::int32_t y) {
    return world.occupancy[harness::WorldSnapshot::index(x, y)];
  }
  std::int32_t& mark(std::int32_t x, std::int32_t y) {
    return world.marks[harness::WorldSnapshot::index(x, y)];
  }
  bool is_mine(std::int32_t x, std::int32_t y) { return mark(x, y) == id; }

  // The start cell, free or not, and every occupied cell joined to it
  // through shared sides.
  void mark_obstacle(Cell start, std::vector<Cell>* cells) {
    // A flood fill with an explicit stack. A cell is marked before it is pushed, so it enters the
    // stack once and the loop ends.
    std::vector<Cell>& pending = scratch.pending;
    pending.assign(1, start);
    mark(start.x, start.y) = id;
    while (!pending.empty()) {
      const Cell cell = pending.back();
      pending.pop_back();
      if (cells) cells->push_back(cell);
      for (const Cell next :
           {Cell{cell.x - 1, cell.y}, Cell{cell.x + 1, cell.y},
            Cell{cell.x, cell.y - 1}, Cell{cell.x, cell.y + 1}}) {
        // Cells touching only at a corner are not joined: such a neighbour still blocks a move
        // through its occupancy, but gives wall_step no hand-hold unless it is reached another
        // way.
        if (occupancy(next.x, next.y) != 0 && !is_mine(next.x, next.y)) {
          mark(next.x, next.y) = id;
          pending.push_back(next);
        }
      }
    }
    // The stack yields cells in flood order; sorting by x, then y, makes the list independent of
    // it.
    if (cells) {
      std::sort(cells->begin(), cells->end(), [](Cell a, Cell b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
      });
    }
  }

  // A hand on the obstacle: the cell tested for the obstacle starts three
  // eighths round towards the side, the move one eighth less; each failed
  // try turns both one eighth away from the side. -1 when none qualifies.
  std::int32_t wall_step(std::int32_t side, Cell from, std::int32_t heading,
                         Cell& next, Cell& wall) {
    // With heading 0, the left side tests cell 5 and moves to 6, then tests 6 and moves to 7, then
    // 7 and 0; the right side tests 3 and moves to 2, then 2 and 1. So a cell refused as a move is
    // the next one tested as the wall.
    const bool left = side == FOLLOW_LEFT;
    const std::int32_t turn = left ? 1 : 7;
    std::int32_t toward = (heading + (left ? 5 : 3)) % 8;
    for (std::int32_t tries = 0; tries < 8; ++tries) {
      const std::int32_t move = (toward + turn) % 8;
      const Cell probe{from.x + harness::DIRECTION_STEP[toward].dx,
                       from.y + harness::DIRECTION_STEP[toward].dy};
      const Cell into{from.x + harness::DIRECTION_STEP[move].dx,
                      from.y + harness::DIRECTION_STEP[move].dy};
      // The hand needs a cell marked for this agent, while the move needs one free of any agent or
      // obstacle. next and wall are written only on success, so a caller must look for -1 before
      // using them.
      if (is_mine(probe.x, probe.y) && occupancy(into.x, into.y) == 0) {
        next = into;
        wall = probe;
        return move;
      }
      toward = (toward + turn) % 8;
    }
    return -1;
  }

  // Tests the marks and not the occupancy: only the obstacle just marked can block the line, and
  // other occupied cells on it are ignored. It therefore needs mark_obstacle to have run first in
  // this step.
  bool line_is_clear(Cell from, std::int32_t goal_x, std::int32_t goal_y) {
    harness::LineWalk walk =
        harness::line_walk_begin(from.x, from.y, goal_x, goal_y);
    const std::int32_t length = harness::line_walk_length(walk);
    for (std::int32_t i = 0; i < length; ++i) {
      harness::line_walk_advance(walk);
      if (is_mine(walk.x, walk.y)) return false;
    }
    return true;
  }

  bool seen_before(Cell cell, std::int32_t heading) {
    const std::size_t i = harness::WorldSnapshot::index(cell.x, cell.y);
    const auto bit = static_cast<std::uint8_t>(1u << heading);
    // A stale walk number means the bits belong to an earlier walk, so they are replaced rather
    // than added to. This spares clearing both grids before each probe.
    if (scratch.walk_of[i] != scratch.walk) {
      scratch.walk_of[i] = scratch.walk;
      scratch.headings[i] = bit;
      return false;
    }
    const bool seen = (scratch.headings[i] & bit) != 0;
    scratch.headings[i] |= bit;
    return seen;
  }

  // Walks one side of the marked obstacle on local copies of position and heading; the agent and
  // the occupancy stay as they are, so the left and right probes start from the same state.
  ProbeWalk probe(std::int32_t side, const Agent& agent, std::int32_t heading,
                  bool detail) {
    ++scratch.walk;
    ProbeWalk walk;
    walk.side = side;
    // Stands for every ending except a clear line, which alone overwrites it.
    walk.count = NO_ROUTE;
    Cell at{agent.x, agent.y};
    while (walk.steps < PROBE_LIMIT) {
      Cell next{};
      Cell wall{};
      const std::int32_t direction = wall_step(side, at, heading, next, wall);
      if (direction == -1) {
        walk.end = ProbeEnd::no_wall_step;
        return walk;
      }
      ++walk.steps;
      at = next;
      heading = direction;
      if (detail) walk.cells.push_back(at);
      // Tested before the line and the repeat, so a step out of the interior ends the walk even if
      // the goal could be seen from there. That step is still counted in steps.
      if (!harness::is_interior(at.x, at.y)) {
        walk.end = ProbeEnd::leaves_interior;
        return walk;
      }
      if (line_is_clear(at, agent.goal_x, agent.goal_y)) {
        walk.end = ProbeEnd::clear_line;
        // The count leaves out the step that found the clear line: clear at the first step gives
        // 0, at the fifth gives 4.
        walk.count = walk.steps - 1;
        return walk;
      }
      // The next step depends only on cell and heading while the grid stands still, so a repeated
      // pair would go round for ever.
      if (seen_before(at, heading)) {
        walk.end = ProbeEnd::repeated_state;
        return walk;
      }
    }
    walk.end = ProbeEnd::out_of_steps;
    return walk;
  }

  // Moving the goal to the agent's own cell makes at_goal true, so the agent rests in later ticks
  // until it is given another goal.
  void give_up(Agent& agent, StepStory& story, StepKind kind) {
    agent.follow = FOLLOW_NONE;
    agent.leg_steps = 0;
    agent.leg_x = agent.goal_x = agent.x;
    agent.leg_y = agent.goal_y = agent.y;
    story.kind = kind;
  }

  // Keeps the goal and restarts the line from the current cell. The agent does not move in this
  // step; with follow cleared, its next one goes through along_leg.
  void new_leg(Agent& agent, StepStory& story, StepKind kind) {
    agent.follow = FOLLOW_NONE;
    agent.leg_steps = 0;
    agent.leg_x = agent.x;
    agent.leg_y = agent.y;
    story.kind = kind;
  }

  void mark_for(StepStory& story, Cell from, bool detail) {
    story.marked = true;
    story.marked_from = from;
    mark_obstacle(from, detail ? &story.obstacle : nullptr);
  }

  // Takes the next cell of the line from the leg's start to the goal. If that is occupied, the
  // agent marks the obstacle, probes both sides and takes the first wall step of the shorter way
  // in the same tick.
  void along_leg(Agent& agent, StepStory& story, bool detail) {
    Cell next{};
    const std::int32_t direction =
        harness::line_step(agent.leg_x, agent.leg_y, agent.goal_x, agent.goal_y,
                           agent.x, agent.y, agent.leg_steps, next.x, next.y);
    if (occupancy(next.x, next.y) == 0) {
      agent.x = next.x;
      agent.y = next.y;
      ++agent.leg_steps;
      story.kind = at_goal(agent) ? StepKind::arrived : StepKind::moved;
      return;
    }
    mark_for(story, next, detail);
    if (is_mine(agent.goal_x, agent.goal_y)) {
      give_up(agent, story, StepKind::gave_up_goal_in_obstacle);
      return;
    }
    story.left = probe(FOLLOW_LEFT, agent, direction, detail);
    story.right = probe(FOLLOW_RIGHT, agent, direction, detail);
    if (story.left->count == NO_ROUTE && story.right->count == NO_ROUTE) {
      new_leg(agent, story, StepKind::no_route);
      return;
    }
    // A tie goes right: 4 against 4 gives right, 3 against 4 gives left. The comparison needs
    // NO_ROUTE to be larger than any real count, so that a failed side loses to one with a route.
    const std::int32_t side =
        story.left->count < story.right->count ? FOLLOW_LEFT : FOLLOW_RIGHT;
    Cell wall{};
    // Repeats the winning probe's first step, this time for the agent itself. That probe found a
    // route, so the step exists and stays in the interior; neither has to be tested again here.
    agent.heading = wall_step(side, {agent.x, agent.y}, direction, next, wall);
    agent.follow = side;
    agent.x = next.x;
    agent.y = next.y;
    agent.wall_x = wall.x;
    agent.wall_y = wall.y;
    story.kind =
        side == FOLLOW_LEFT ? StepKind::detour_left : StepKind::detour_right;
  }

  void along_wall(Agent& agent, StepStory& story, bool detail) {
    // The obstacle is marked afresh in each tick, since other agents may have moved. It starts
    // from the remembered wall cell, which counts as obstacle even if its occupant has left.
    mark_for(story, {agent.wall_x, agent.wall_y}, detail);
    if (is_mine(agent.goal_x, agent.goal_y)) {
      give_up(agent, story, StepKind::gave_up_goal_in_obstacle);
      return;
    }
    // Comes before the wall step, so an agent that can leave the wall spends this tick starting a
    // leg and stands still.
    if (line_is_clear({agent.x, agent.y}, agent.goal_x, agent.goal_y)) {
      new_leg(agent, story, StepKind::new_leg_line_clear);
      return;
    }
    Cell next{};
    Cell wall{};
    const std::int32_t direction =
        wall_step(agent.follow, {agent.x, agent.y}, agent.heading, next, wall);
    if (direction == -1) {
      new_leg(agent, story, StepKind::new_leg_no_wall_step);
      return;
    }
    // Tested before the position is stored, so an agent that gives up here rests on the cell it
    // already had.
    if (!harness::is_interior(next.x, next.y)) {
      give_up(agent, story, StepKind::gave_up_leaving_interior);
      return;
    }
    agent.x = next.x;
    agent.y = next.y;
    agent.heading = direction;
    agent.wall_x = wall.x;
    agent.wall_y = wall.y;
    story.kind = StepKind::followed;
  }
};

}  // namespace

// Coarser than StepKind: both reasons for giving up become one outcome, as do both reasons for a
// new leg.
StepOutcome outcome_of(StepKind kind) {
  switch (kind) {
    case StepKind::resting: return StepOutcome::resting;
    case StepKind::moved: return StepOutcome::moved;
    case StepKind::arrived: return StepOutcome::arrived;
    case StepKind::gave_up_goal_in_obstacle:
    case StepKind::gave_up_leaving_interior: return StepOutcome::gave_up;
    case StepKind::no_route: return StepOutcome::no_route;
    case StepKind::detour_left: return StepOutcome::detour_left;
    case StepKind::detour_right: return StepOutcome::detour_right;
    case StepKind::followed: return StepOutcome::followed;
    case StepKind::new_leg_line_clear:
    case StepKind::new_leg_no_wall_step: return StepOutcome::new_leg;
  }
  return StepOutcome::resting;
}

TickReplay::TickReplay(const harness::WorldSnapshot& before)
    : world_(std::make_unique<harness::WorldSnapshot>(before)),
      scratch_(std::make_unique<Scratch>()) {
  // Marks are agent ids, so any carried over from the snapshot could pass for an obstacle marked
  // in this replay.
  world_->marks.fill(0);
}

// Defined here because Scratch is complete only in this file, and the unique_ptr needs the
// complete type to delete it.
TickReplay::~TickReplay() = default;

// Steps the next agent in id order on the shared copy, so later agents meet the cells earlier ones
// have left or taken. An agent on its goal changes nothing. The caller must stop after
// AGENT_COUNT; detail adds cell lists to the story without altering the result.
StepStory TickReplay::step(bool detail) {
  StepStory story;
  story.id = next_id_++;
  Agent& agent = world_->agents[static_cast<std::size_t>(story.id)];
  story.before = agent;
  if (!at_goal(agent)) {
    Step step{*world_, *scratch_, story.id};
    step.occupancy(agent.x, agent.y) = 0;  // never its own obstacle
    if (agent.follow == FOLLOW_NONE) {
      step.along_leg(agent, story, detail);
    } else {
      step.along_wall(agent, story, detail);
    }
    // Restores the agent's cell if it stood still, or claims the new one, before the next agent
    // looks at the grid.
    step.occupancy(agent.x, agent.y) = story.id;
  }
  story.after = agent;
  return story;
}

void TickReplay::finish() {
  while (next_id_ <= harness::AGENT_COUNT) step(false);
}

// Lower ids must be replayed first because their moves shape the grid this agent meets: for id 3,
// agents 1 and 2 step without detail, then 3 with it. The snapshot passed in is left unchanged.
StepStory explain_step(const harness::WorldSnapshot& before, std::int32_t id) {
  TickReplay replay(before);
  while (replay.next_id() < id) replay.step(false);
  return replay.step(true);
}

namespace {

std::string side_name(std::int32_t side) {
  return side == FOLLOW_LEFT ? "left" : "right";
}

}  // namespace

std::string probe_text(const ProbeWalk& walk) {
  const std::string steps = std::to_string(walk.steps);
  std::string text = side_name(walk.side) + ": ";
  switch (walk.end) {
    case ProbeEnd::clear_line:
      // Prints count, the number the two sides are compared by, which is one less than steps; the
      // other endings print steps.
      return text + "clear line after " + std::to_string(walk.count) + " steps";
    case ProbeEnd::no_wall_step:
      return text + "no wall step after " + steps + " steps";
    case ProbeEnd::leaves_interior:
      return text + "would leave the interior at step " + steps;
    case ProbeEnd::repeated_state:
      return text + "repeated its state at step " + steps;
    case ProbeEnd::out_of_steps: return text + "no route, " + steps + " steps";
  }
  return text;
}

// Empty unless both sides were probed. Its order mirrors the choice in along_leg: two failures
// have equal counts, so they must be caught before the tie. Counts of 4 and 7 give "left wins: 4 <
// 7".
std::string decision_text(const StepStory& story) {
  if (!story.left || !story.right) return "";
  const std::int32_t left = story.left->count;
  const std::int32_t right = story.right->count;
  if (left == NO_ROUTE && right == NO_ROUTE) {
    return "no route either side: new leg here";
  }
  if (left == right) return "right wins the tie";
  if (left == NO_ROUTE) return "right wins: left found no route";
  if (right == NO_ROUTE) return "left wins: right found no route";
  const std::string l = std::to_string(left);
  const std::string r = std::to_string(right);
  return left < right ? "left wins: " + l + " < " + r
                      : "right wins: " + r + " < " + l;
}

// Kinds that need no explanation, such as a plain move or a detour, give an empty string.
std::string reason_text(StepKind kind) {
  switch (kind) {
    case StepKind::gave_up_goal_in_obstacle:
      return "the goal was inside the obstacle it marked";
    case StepKind::gave_up_leaving_interior:
      return "its next wall step would leave the interior";
    case StepKind::no_route: return "neither probe found a route";
    case StepKind::new_leg_line_clear: return "the line to the goal came clear";
    case StepKind::new_leg_no_wall_step: return "it found no wall step";
    default: return "";
  }
}

}  // namespace inspector
