// Probe memory: kept answers come back only while the probes would give
// them again, after agents have moved elsewhere.
#include "navigation/probe_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>

#include "fixtures/arena_builders.h"
#include "navigation/detour_probe.h"
#include "navigation/line_of_sight.h"
#include "navigation/obstacle_fill.h"
#include "navigation/wall_following.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

constexpr std::int32_t AGENT_X = 60;
constexpr std::int32_t AGENT_Y = 39;
constexpr std::int32_t HEADING_DOWN = 4;
constexpr std::int32_t GOAL_X = 60;
constexpr std::int32_t GOAL_Y = 110;

// A block the agent above it has met going down, and a wall across the
// arena along row 95, above the goal, marked with the agent's id as well
// (as a group joined far away would be). Both probes go round the block and
// come back to where they began; every line test from beside or under it is
// blocked by row 95, far from any cell next to the probes' paths. So both
// answer "no route", and row 95 counts only through those line tests.
void build_scene(std::int32_t id) {
  arena::clear_world();
  arena::add_wall_rect(55, 40, 65, 42);
  arena::add_wall_rect(2, 95, 117, 95);
  for (std::int32_t x = 55; x <= 65; ++x) {
    for (std::int32_t y = 40; y <= 42; ++y) mark_grid[x][y] = id;
  }
  for (std::int32_t x = 2; x <= 117; ++x) mark_grid[x][95] = id;
}

constexpr ProbeQuestion QUESTION{AGENT_X, AGENT_Y, HEADING_DOWN, GOAL_X,
                                 GOAL_Y,  AGENT_X, AGENT_Y + 1};

std::int32_t probe(std::int32_t side, std::int32_t id) {
  return probe_side(side, AGENT_X, AGENT_Y, HEADING_DOWN, GOAL_X, GOAL_Y, id);
}

// As the agent step asks: the memory first, and only when it has no answer
// both probes, whose answers it keeps when neither found a way.
bool ask(std::int32_t id, std::int32_t& left, std::int32_t& right) {
  if (recall_probes(id, QUESTION, left, right)) return true;
  left = probe(FOLLOW_LEFT, id);
  right = probe(FOLLOW_RIGHT, id);
  if (left == NO_ROUTE && right == NO_ROUTE) {
    remember_probes(id, QUESTION, left, right);
  }
  return false;
}

// The scene, with agent id's first answers found and kept.
void keep_first_answers(std::int32_t id) {
  build_scene(id);
  std::int32_t left = 0;
  std::int32_t right = 0;
  ASSERT_FALSE(ask(id, left, right));
  ASSERT_EQ(left, NO_ROUTE);
  ASSERT_EQ(right, NO_ROUTE);
}

void set_cell(std::int32_t x, std::int32_t y, std::int32_t occupancy,
              std::int32_t mark) {
  occupancy_grid[x][y] = occupancy;
  mark_grid[x][y] = mark;
}

// Each case is an agent of its own, which has kept no answers before.
struct ChangeCase {
  const char* name;
  std::int32_t id;
  std::function<void(std::int32_t id)> change;  // after answers are kept
  bool recalled;
  bool answers_change;  // fresh probes no longer both find no route
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ProbeMemoryAfterAMove : public testing::TestWithParam<ChangeCase> {};

// The change comes after an agent's move elsewhere, so that the answers'
// version is old and only what the probes read can vouch for them. When
// they come back they must be what fresh probes say.
TEST_P(ProbeMemoryAfterAMove, RecallsOnlyWhatFreshProbesWouldSay) {
  const std::int32_t id = GetParam().id;
  ASSERT_NO_FATAL_FAILURE(keep_first_answers(id));
  std::int32_t left = 0;
  std::int32_t right = 0;
  probe_memory_agent_moved(5, 5, 5, 6, 1);
  GetParam().change(id);
  const bool recalled = recall_probes(id, QUESTION, left, right);
  const std::int32_t fresh_left = probe(FOLLOW_LEFT, id);
  const std::int32_t fresh_right = probe(FOLLOW_RIGHT, id);
  EXPECT_EQ(fresh_left != NO_ROUTE || fresh_right != NO_ROUTE,
            GetParam().answers_change);
  ASSERT_EQ(recalled, GetParam().recalled);
  if (recalled) {
    EXPECT_EQ(left, fresh_left);
    EXPECT_EQ(right, fresh_right);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ProbeMemoryAfterAMove,
    testing::Values(
        ChangeCase{"nothing changed", 11, [](std::int32_t) {}, true, false},
        ChangeCase{"wall drawn far away", 12,
                   [](std::int32_t id) { set_cell(10, 120, WALL_CELL, id); },
                   true, false},
        // Only the line tests read row 95: its marks decide them.
        ChangeCase{"blocking row no longer marked", 13,
                   [](std::int32_t) {
                     for (std::int32_t x = 2; x <= 117; ++x) {
                       set_cell(x, 95, WALL_CELL, 0);
                     }
                   },
                   false, true},
        // A cell the probes step into is taken: they go round it too.
        ChangeCase{"wall drawn beside the block", 14,
                   [](std::int32_t id) { set_cell(60, 43, WALL_CELL, id); },
                   false, false},
        // A cell beside the path is free but no longer counts as obstacle.
        ChangeCase{"corner of the block freed", 15,
                   [](std::int32_t) { set_cell(55, 42, 0, 0); }, false, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// A question from another cell, heading or marking, or of another agent,
// is never answered from memory, even by answers that hold for the
// question they were found for.
TEST(ProbeMemory, OtherWalksAreNotRecalled) {
  constexpr std::int32_t ID = 21;
  ASSERT_NO_FATAL_FAILURE(keep_first_answers(ID));
  std::int32_t left = 0;
  std::int32_t right = 0;
  probe_memory_agent_moved(5, 5, 5, 6, 1);
  ProbeQuestion other_heading = QUESTION;
  other_heading.heading = 3;
  ProbeQuestion other_marking = QUESTION;
  other_marking.mark_x = 59;
  ProbeQuestion other_cell = QUESTION;
  other_cell.x = 59;
  EXPECT_TRUE(recall_probes(ID, QUESTION, left, right));
  EXPECT_FALSE(recall_probes(ID, other_heading, left, right));
  EXPECT_FALSE(recall_probes(ID, other_marking, left, right));
  EXPECT_FALSE(recall_probes(ID, other_cell, left, right));
  EXPECT_FALSE(recall_probes(ID + 1, QUESTION, left, right));
}

// The same walk towards another goal (the user clicked elsewhere) is
// answered along the kept walks: as fresh probes would answer it while
// their wall steps read the same, whether a line then clears or not, and
// kept in turn when neither does; and probed afresh once a cell they read
// has changed.
TEST(ProbeMemory, AnotherGoalIsAnsweredAlongTheKeptWalks) {
  const struct {
    const char* what;
    std::int32_t id;
    std::int32_t goal_x, goal_y;
    bool wall_beside_the_block;
    bool answered;
    bool route;  // fresh probes find one
  } cases[] = {
      {"beyond the row again", 51, 63, 112, false, true, false},
      {"above the block", 52, 60, 20, false, true, true},
      {"beyond the row, the path walled", 53, 63, 112, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(keep_first_answers(c.id));
    probe_memory_agent_moved(5, 5, 5, 6, 1);
    if (c.wall_beside_the_block) set_cell(60, 43, WALL_CELL, c.id);
    ProbeQuestion question = QUESTION;
    question.goal_x = c.goal_x;
    question.goal_y = c.goal_y;
    std::int32_t left = 0;
    std::int32_t right = 0;
    const bool answered = recall_probes(c.id, question, left, right);
    const std::int32_t fresh_left = probe_side(
        FOLLOW_LEFT, AGENT_X, AGENT_Y, HEADING_DOWN, c.goal_x, c.goal_y, c.id);
    const std::int32_t fresh_right = probe_side(
        FOLLOW_RIGHT, AGENT_X, AGENT_Y, HEADING_DOWN, c.goal_x, c.goal_y, c.id);
    EXPECT_EQ(fresh_left != NO_ROUTE || fresh_right != NO_ROUTE, c.route);
    ASSERT_EQ(answered, c.answered);
    if (!answered) continue;
    EXPECT_EQ(left, fresh_left);
    EXPECT_EQ(right, fresh_right);
    // Kept for the new goal when neither side found a way.
    probe_memory_agent_moved(5, 6, 5, 5, 1);
    std::int32_t again_left = 0;
    std::int32_t again_right = 0;
    EXPECT_EQ(recall_probes(c.id, question, again_left, again_right) &&
                  again_left == NO_ROUTE && again_right == NO_ROUTE,
              !c.route);
  }
}

// An agent whose lists keep failing makes fewer of them, but its answers
// are never wrong for it: after each change on its probes' path it probes
// again, and once its lists serve again it gets them back.
TEST(ProbeMemory, FailedListsCostAnswersNeverCorrectness) {
  constexpr std::int32_t ID = 31;
  ASSERT_NO_FATAL_FAILURE(keep_first_answers(ID));
  std::int32_t left = 0;
  std::int32_t right = 0;
  for (std::int32_t round = 0; round < 6; ++round) {
    probe_memory_agent_moved(5, 5, 5, 6, 1);
    // Walled and freed in turn, beside the block's bottom row.
    set_cell(60, 43, round % 2 == 0 ? WALL_CELL : 0, round % 2 == 0 ? ID : 0);
    EXPECT_FALSE(ask(ID, left, right)) << "round " << round;
    EXPECT_EQ(left, NO_ROUTE);
    EXPECT_EQ(right, NO_ROUTE);
  }
  std::int32_t recalled = 0;
  for (std::int32_t round = 0; round < 40; ++round) {
    probe_memory_agent_moved(5, 5, 5, 6, 1);  // far from the probes
    if (ask(ID, left, right)) ++recalled;
    EXPECT_EQ(left, NO_ROUTE);
    EXPECT_EQ(right, NO_ROUTE);
  }
  EXPECT_GE(recalled, 20) << "the list serves again after the failures";
}

// A probe that walks all its 500 steps ends on a cell whose line test was
// blocked, and that cell's blocking cell is read by nothing else the pair
// read. Here the left probe climbs a spine's teeth (column 20, teeth of ten
// cells every fourth row) and stops at a tooth's tip; its lines to the goal
// far right are blocked by the teeth or by a marked wall along column 40,
// and the last one by a cell of that wall that no other line meets. Once
// that cell is no longer marked, the last line is clear and a fresh probe
// finds a way: the kept answers must not come back.
TEST(ProbeMemory, ALongProbesLastBlockingCellCounts) {
  constexpr std::int32_t ID = 41;
  arena::clear_world();
  const auto wall = [](std::int32_t x, std::int32_t y) {
    set_cell(x, y, WALL_CELL, ID);
  };
  for (std::int32_t y = 1; y <= 120; ++y) wall(20, y);
  for (std::int32_t y = 10; y <= 110; y += 4) {
    for (std::int32_t x = 21; x <= 30; ++x) wall(x, y);
  }
  for (std::int32_t y = 1; y <= 126; ++y) wall(40, y);
  constexpr std::int32_t HEADING_LEFT = 6;
  const ProbeQuestion question{21, 117, HEADING_LEFT, 110, 64, 20, 117};
  const auto fresh = [&question](std::int32_t side) {
    return probe_side(side, question.x, question.y, question.heading,
                      question.goal_x, question.goal_y, ID);
  };
  std::int32_t left = 0;
  std::int32_t right = 0;
  ASSERT_FALSE(recall_probes(ID, question, left, right));
  left = fresh(FOLLOW_LEFT);
  right = fresh(FOLLOW_RIGHT);
  ASSERT_EQ(left, NO_ROUTE);
  ASSERT_EQ(right, NO_ROUTE);
  remember_probes(ID, question, left, right);

  // The scene is what it says: the left probe walks all its steps, and the
  // cell that blocked the line from where it ended blocks no line test from
  // a cell it stood on before.
  const auto blocking_cell = [&question](std::int32_t x, std::int32_t y) {
    return remembered_blocking_cell(x, y, question.goal_x, question.goal_y);
  };
  std::int32_t x = question.x;
  std::int32_t y = question.y;
  std::int32_t heading = question.heading;
  std::int32_t earlier_blocking[PROBE_LIMIT] = {};
  for (std::int32_t i = 0; i < PROBE_LIMIT; ++i) {
    if (i > 0) earlier_blocking[i] = blocking_cell(x, y);
    std::int32_t wall_x = 0;
    std::int32_t wall_y = 0;
    heading = wall_step_left(x, y, heading, ID, x, y, wall_x, wall_y);
    ASSERT_NE(heading, -1) << i;
  }
  const ProbeWalkEnd end = last_probe_walk(FOLLOW_LEFT);
  ASSERT_EQ(end.steps, PROBE_LIMIT);
  ASSERT_EQ(end.cell, x << 7 | y);
  const std::int32_t last_blocking = blocking_cell(x, y);
  ASSERT_GE(last_blocking, 0);
  for (std::int32_t i = 1; i < PROBE_LIMIT; ++i) {
    ASSERT_NE(earlier_blocking[i], last_blocking) << i;
  }

  probe_memory_agent_moved(5, 5, 5, 6, 1);  // the answers' version is old
  set_cell(last_blocking >> 7, last_blocking & 127, 0, 0);
  EXPECT_NE(fresh(FOLLOW_LEFT), NO_ROUTE);
  EXPECT_FALSE(recall_probes(ID, question, left, right));
}

}  // namespace
