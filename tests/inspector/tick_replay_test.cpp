// The probes' race worked out again from a copy of the world: on small
// arenas whose probe walks are known by hand, and over random sessions of
// the real program, where every agent's step must come out as the
// program's did.
#include "frontends/inspector/tick_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "fixtures/arena_builders.h"
#include "frontends/inspector/session_tracker.h"
#include "harness/world_snapshot.h"
#include "navigation/detour_probe.h"
#include "pc/front_end.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"
#include "support/program_runner.h"

namespace {

using handrail::FOLLOW_LEFT;
using handrail::FOLLOW_NONE;
using handrail::FOLLOW_RIGHT;
using handrail::NO_ROUTE;
using inspector::Cell;
using inspector::ProbeEnd;
using inspector::StepKind;
using inspector::StepStory;

// The story's record against the program's live one, byte for byte.
bool same_record(const harness::Agent& a, const handrail::Agent& b) {
  static_assert(sizeof a == sizeof b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Explains agent id's step of the next tick from a copy of the world, then
// runs that tick in the program: the story's record after the step must be
// the program's.
StepStory race_of(std::int32_t id) {
  const auto before = std::make_unique<harness::WorldSnapshot>();
  harness::take_snapshot(*before);
  StepStory story = inspector::explain_step(*before, id);
  handrail::run_movement_tick();
  EXPECT_TRUE(same_record(story.after, handrail::agents[id]))
      << "agent " << id << " went to " << handrail::agents[id].x << ","
      << handrail::agents[id].y << ", the story says " << story.after.x << ","
      << story.after.y;
  return story;
}

// Cells (x, y0), (x, y0 + dy), ... count of them.
std::vector<Cell> column(std::int32_t x, std::int32_t y0, std::int32_t dy,
                         std::int32_t count) {
  std::vector<Cell> cells;
  for (std::int32_t i = 0; i < count; ++i) cells.push_back({x, y0 + i * dy});
  return cells;
}

std::vector<Cell> then(std::vector<Cell> cells,
                       std::initializer_list<Cell> more) {
  cells.insert(cells.end(), more);
  return cells;
}

// An agent at (29, y) sent to (50, y) meets a wall in column 30 from row
// top to row bottom.
void wall_across_the_leg(std::int32_t top, std::int32_t bottom,
                         std::int32_t y) {
  arena::clear_world();
  arena::add_wall_rect(30, top, 30, bottom);
  arena::add_agent(1, 29, y);
  arena::send_agent(1, 50, y);
}

struct ProbeCase {
  const char* name;
  std::int32_t top, bottom, row;  // the wall and the agent's row
  StepKind kind;
  ProbeEnd left_end;
  std::int32_t left_count;
  std::vector<Cell> left_cells;
  ProbeEnd right_end;
  std::int32_t right_count;
  std::vector<Cell> right_cells;
  const char* decision;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class HandKnownProbes : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(HandKnownProbes, WalksCountsEndsAndDecision) {
  const ProbeCase& c = GetParam();
  wall_across_the_leg(c.top, c.bottom, c.row);
  const StepStory story = race_of(1);
  EXPECT_EQ(story.kind, c.kind);
  ASSERT_TRUE(story.left && story.right);
  EXPECT_EQ(story.left->side, FOLLOW_LEFT);
  EXPECT_EQ(story.left->end, c.left_end);
  EXPECT_EQ(story.left->count, c.left_count);
  EXPECT_EQ(story.left->cells, c.left_cells);
  EXPECT_EQ(story.right->side, FOLLOW_RIGHT);
  EXPECT_EQ(story.right->end, c.right_end);
  EXPECT_EQ(story.right->count, c.right_count);
  EXPECT_EQ(story.right->cells, c.right_cells);
  EXPECT_EQ(inspector::decision_text(story), c.decision);
  // The obstacle is the whole wall, as marked from the blocked leg cell.
  EXPECT_TRUE(story.marked);
  EXPECT_EQ(story.marked_from, (Cell{30, c.row}));
  EXPECT_EQ(story.obstacle, column(30, c.top, 1, c.bottom - c.top + 1));
}

// The tie: both probes climb ten cells beside the wall and see the goal
// from the cell diagonally past its end. Left winning: the right probe
// climbs into the border ring at (30, 0); the left one goes down the 20
// cells to the wall's end and round it. Right winning: the same mirrored
// at the bottom of the arena.
INSTANTIATE_TEST_SUITE_P(
    Arenas, HandKnownProbes,
    ::testing::Values(
        ProbeCase{
            "tie", 40, 60, 50, StepKind::detour_right, ProbeEnd::clear_line, 10,
            then(column(29, 51, 1, 10), {{30, 61}}), ProbeEnd::clear_line, 10,
            then(column(29, 49, -1, 10), {{30, 39}}), "right wins the tie"},
        ProbeCase{"left wins", 1, 30, 10, StepKind::detour_left,
                  ProbeEnd::clear_line, 21,
                  then(column(29, 11, 1, 20), {{30, 31}, {31, 30}}),
                  ProbeEnd::leaves_interior, NO_ROUTE,
                  then(column(29, 9, -1, 9), {{30, 0}}),
                  "left wins: right found no route"},
        ProbeCase{"right wins", 97, 126, 117, StepKind::detour_right,
                  ProbeEnd::leaves_interior, NO_ROUTE,
                  then(column(29, 118, 1, 9), {{30, 127}}),
                  ProbeEnd::clear_line, 21,
                  then(column(29, 116, -1, 20), {{30, 96}, {31, 97}}),
                  "right wins: left found no route"}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) ch = ch == ' ' ? '_' : ch;
      return name;
    });

TEST(HandKnownProbes, TheWinnersFirstCellIsTheStep) {
  wall_across_the_leg(40, 60, 50);
  const StepStory story = race_of(1);
  EXPECT_EQ(story.after.follow, FOLLOW_RIGHT);
  EXPECT_EQ((Cell{story.after.x, story.after.y}), story.right->cells.front());
  EXPECT_EQ((Cell{story.after.wall_x, story.after.wall_y}), (Cell{30, 49}));
}

// A goal inside a closed outline: every line to it crosses the outline, so
// both probes go once round the outline's outside and come back to the
// state of their first step. Going round a corner is one diagonal step, so
// the walk is the 4 x 11 cells beside the outline's sides.
TEST(HandKnownProbes, RoundAClosedOutlineBothRepeatTheirState) {
  arena::clear_world();
  arena::add_wall_outline(50, 50, 60, 60);
  arena::add_agent(1, 49, 55);
  arena::send_agent(1, 55, 55);
  const StepStory story = race_of(1);
  EXPECT_EQ(story.kind, StepKind::no_route);
  EXPECT_EQ(inspector::decision_text(story),
            "no route either side: new leg here");
  EXPECT_EQ((Cell{story.after.x, story.after.y}), (Cell{49, 55}));
  for (const auto* walk : {&*story.left, &*story.right}) {
    SCOPED_TRACE(walk->side == FOLLOW_LEFT ? "left" : "right");
    EXPECT_EQ(walk->end, ProbeEnd::repeated_state);
    EXPECT_EQ(walk->count, NO_ROUTE);
    ASSERT_EQ(walk->steps, 45);
    ASSERT_EQ(walk->cells.size(), 45u);
    EXPECT_EQ(walk->cells.back(), walk->cells.front());
    std::set<std::pair<int, int>> distinct;
    for (const Cell& cell : walk->cells) {
      distinct.insert({cell.x, cell.y});
      const bool beside_side =
          (cell.x == 49 || cell.x == 61)
              ? cell.y >= 50 && cell.y <= 60
              : (cell.y == 49 || cell.y == 61) && cell.x >= 50 && cell.x <= 60;
      EXPECT_TRUE(beside_side) << cell.x << "," << cell.y;
    }
    EXPECT_EQ(distinct.size(), 44u);
  }
  EXPECT_EQ(story.obstacle.size(), 40u);  // the outline's cells
}

// A goal inside a solid block: the agent marks the block, finds the goal
// among its cells and gives up. A second agent, behind the first, runs into
// it where it now rests beside the block, and marks over the first one's
// cells in the same tick: the first one's story still has its whole
// obstacle, the second one's has the first agent too.
TEST(HandKnownProbes, AGiveUpKeepsTheWholeObstacleItMarked) {
  arena::clear_world();
  arena::add_wall_rect(54, 58, 62, 66);
  arena::add_agent(1, 53, 62);
  arena::add_agent(2, 52, 62);
  arena::send_agent(1, 58, 62);
  arena::send_agent(2, 58, 62);
  const auto before = std::make_unique<harness::WorldSnapshot>();
  harness::take_snapshot(*before);
  const StepStory first = inspector::explain_step(*before, 1);
  const StepStory second = inspector::explain_step(*before, 2);
  handrail::run_movement_tick();
  std::vector<Cell> block;
  for (std::int32_t x = 54; x <= 62; ++x) {
    for (std::int32_t y = 58; y <= 66; ++y) block.push_back({x, y});
  }
  EXPECT_EQ(first.kind, StepKind::gave_up_goal_in_obstacle);
  EXPECT_EQ(first.obstacle, block);
  EXPECT_FALSE(first.left || first.right);  // no probe after a give-up
  std::vector<Cell> with_first = block;
  with_first.insert(with_first.begin(), Cell{53, 62});
  EXPECT_EQ(second.kind, StepKind::gave_up_goal_in_obstacle);
  EXPECT_EQ(second.obstacle, with_first);
  // The program's mark grid holds the second agent's id all over the block.
  EXPECT_EQ(handrail::mark_grid[58][62], 2);
  EXPECT_TRUE(same_record(first.after, handrail::agents[1]));
  EXPECT_TRUE(same_record(second.after, handrail::agents[2]));
}

// Following a wall up column 29 into the top row: the next wall step goes
// onto the border ring, and the agent gives up there.
TEST(HandKnownProbes, AWallStepOffTheInteriorGivesUp) {
  arena::clear_world();
  arena::add_wall_rect(30, 1, 30, 30);
  arena::add_agent(1, 29, 1);
  arena::send_agent(1, 50, 10);
  handrail::Agent& agent = handrail::agents[1];
  agent.follow = FOLLOW_RIGHT;
  agent.heading = 0;
  agent.wall_x = 30;
  agent.wall_y = 1;
  const StepStory story = race_of(1);
  EXPECT_EQ(story.kind, StepKind::gave_up_leaving_interior);
  EXPECT_EQ(inspector::reason_text(story.kind),
            "its next wall step would leave the interior");
}

// A retrace lends its copy of the world to the program's tables for each
// step: afterwards the program's grids, agents and screen are as they were,
// though the retrace marked, moved an agent along the wall and drew it.
TEST(HandKnownProbes, ARetraceLeavesTheProgramAsItWas) {
  wall_across_the_leg(40, 60, 50);
  handrail::run_movement_tick();  // the detour start: marks, pixels, a wall
  const auto live = std::make_unique<harness::WorldSnapshot>();
  harness::take_snapshot(*live);
  const std::vector<std::uint8_t> screen(
      pc::frame_buffer(), pc::frame_buffer() + pc::FRAME_BUFFER_BYTES);
  inspector::TickReplay replay(*live);
  const StepStory story = replay.step(true);
  ASSERT_EQ(story.kind, StepKind::followed);
  ASSERT_FALSE(story.obstacle.empty());
  replay.step_to(handrail::AGENT_COUNT + 1);
  inspector::explain_step(*live, 1);
  const auto now = std::make_unique<harness::WorldSnapshot>();
  harness::take_snapshot(*now);
  EXPECT_EQ(now->occupancy, live->occupancy);
  EXPECT_EQ(now->marks, live->marks);
  EXPECT_EQ(
      std::memcmp(now->agents.data(), live->agents.data(), sizeof live->agents),
      0);
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), pc::frame_buffer()));
  // The replay's own copy did move on.
  EXPECT_EQ(replay.world().agents[1].y, live->agents[1].y - 1);
}

TEST(ProbeText, EveryEnd) {
  inspector::ProbeWalk walk;
  walk.side = FOLLOW_LEFT;
  walk.steps = 15;
  walk.count = 14;
  walk.end = ProbeEnd::clear_line;
  EXPECT_EQ(inspector::probe_text(walk), "left: clear line after 14 steps");
  walk.side = FOLLOW_RIGHT;
  walk.count = NO_ROUTE;
  walk.steps = 500;
  walk.end = ProbeEnd::out_of_steps;
  EXPECT_EQ(inspector::probe_text(walk), "right: no route, 500 steps");
  walk.steps = 37;
  walk.end = ProbeEnd::repeated_state;
  EXPECT_EQ(inspector::probe_text(walk),
            "right: repeated its state at step 37");
  walk.end = ProbeEnd::leaves_interior;
  EXPECT_EQ(inspector::probe_text(walk),
            "right: would leave the interior at step 37");
}

// Random sessions of the real program: walls drawn in strokes, goals
// clicked and dragged, trips back to edit mode. After every tick the
// replay of the whole tick, from the tracker's copy of the world before it,
// must leave the program's occupancy grid, mark grid and agent table, and
// each step's kind must be the outcome the tracker told from the records.
class RandomSessions : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomSessions, EveryStepAgreesWithTheProgram) {
  std::mt19937 random(GetParam());
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  inspector::SessionTracker tracker;
  int mouse_x = 60;
  int mouse_y = 60;
  int held_for = 0;
  std::int64_t ticks = 0;
  std::int64_t detours = 0;
  const auto live = std::make_unique<harness::WorldSnapshot>();
  test_support::run_program([&](std::int64_t check) {
    tracker.at_check();
    if (tracker.last_pass_ticked()) {
      ++ticks;
      inspector::TickReplay replay(tracker.before_last_tick());
      while (replay.next_id() <= handrail::AGENT_COUNT) {
        const StepStory story = replay.step(false);
        const auto i = static_cast<std::size_t>(story.id);
        ASSERT_EQ(inspector::outcome_of(story.kind),
                  tracker.last_tick().outcomes[i])
            << "tick " << ticks << ", agent " << story.id;
        if (story.kind == StepKind::detour_left ||
            story.kind == StepKind::detour_right) {
          ++detours;
        }
      }
      harness::take_snapshot(*live);
      ASSERT_EQ(replay.world().occupancy, live->occupancy) << "tick " << ticks;
      ASSERT_EQ(replay.world().marks, live->marks) << "tick " << ticks;
      ASSERT_EQ(std::memcmp(replay.world().agents.data(), live->agents.data(),
                            sizeof live->agents),
                0)
          << "tick " << ticks;
    }
    // The session: strokes of wall, then goals, with trips back to edit.
    const std::int64_t phase = check % 3000;
    if (check > 15000) {
      pc::type_key(handrail::KEY_ESCAPE);
      return;
    }
    if (phase == 600 || phase == 0) pc::type_key(0x3920);  // space
    const bool editing = phase < 600;
    if (editing) {
      mouse_x = std::clamp(mouse_x + pick(-1, 1), 1, 118);
      mouse_y = std::clamp(mouse_y + pick(-1, 1), 1, 126);
      if (pick(0, 40) == 0) {
        mouse_x = pick(1, 118);
        mouse_y = pick(1, 126);
      }
      pc::move_mouse(pc::MOUSE_UNITS_PER_PIXEL_X * mouse_x, mouse_y);
      pc::set_mouse_buttons(pick(0, 9) < 7 ? pc::MOUSE_BUTTON_LEFT : 0);
      return;
    }
    if (held_for == 0 && pick(0, 150) == 0) {
      held_for = pick(1, 12);
      mouse_x = pick(1, 118);
      mouse_y = pick(1, 126);
    }
    if (held_for > 0) {
      --held_for;
      mouse_x = std::clamp(mouse_x + pick(-1, 1), 1, 118);
      pc::move_mouse(pc::MOUSE_UNITS_PER_PIXEL_X * mouse_x, mouse_y);
    }
    pc::set_mouse_buttons(held_for > 0 ? pc::MOUSE_BUTTON_LEFT : 0);
  });
  EXPECT_GT(ticks, 2000);
  EXPECT_GT(detours, 50);  // the sessions do exercise the race
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessions, ::testing::Range(1u, 5u));

}  // namespace
