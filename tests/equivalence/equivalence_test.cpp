// The shipped navigation against the reference form it was made fast
// from: every tick runs in both from the same world, and both must leave the
// same grids, agent records and screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "devices/screen.h"
#include "fixtures/arena_builders.h"
#include "fixtures/goal_moves.h"
#include "fixtures/layout_families.h"
#include "fixtures/layouts/layout_file.h"
#include "fixtures/layouts/layouts.h"
#include "fixtures/saved_world.h"
#include "navigation/line_of_sight.h"
#include "navigation/mark_clearing.h"
#include "navigation/reference/line_of_sight.h"
#include "navigation/reference/movement_tick.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace {

using namespace handrail;

// Runs one movement tick in the shipped form, then again from the same start
// in the reference form, and leaves the world as the former left it.
// Returns the first difference between the two results, "" when none.
// The shipped form clears only the columns it marked in the tick before, so
// its world goes on with those as the tick left them, as in the program:
// a restore alone would have the next tick clear the whole grid and hide a
// mark left behind.
class SideBySide {
 public:
  std::string tick() {
    arena::save_world(*before_);
    run_movement_tick();
    bool marked_by_shipped[ARENA_WIDTH];
    std::copy(column_unmarked, column_unmarked + ARENA_WIDTH,
              marked_by_shipped);
    arena::save_world(*shipped_);
    arena::restore_world(*before_);
    reference::movement_tick();
    arena::save_world(*plain_);
    arena::restore_world(*shipped_);
    std::copy(marked_by_shipped, marked_by_shipped + ARENA_WIDTH,
              column_unmarked);
    ++ticks_;
    return arena::first_difference(*plain_, *shipped_);
  }
  std::int32_t ticks() const { return ticks_; }

 private:
  std::unique_ptr<arena::SavedWorld> before_ =
      std::make_unique<arena::SavedWorld>();
  std::unique_ptr<arena::SavedWorld> shipped_ =
      std::make_unique<arena::SavedWorld>();
  std::unique_ptr<arena::SavedWorld> plain_ =
      std::make_unique<arena::SavedWorld>();
  std::int32_t ticks_ = 0;
};

bool agent_moved_or_turned(std::int32_t id, std::int32_t x, std::int32_t y) {
  const Agent& agent = agents[id];
  return agent.x != x || agent.y != y || agent.follow != FOLLOW_NONE;
}

struct LayoutCase {
  const char* name;
  void (*build)();
  std::int32_t ticks;
};

void PrintTo(const LayoutCase& layout, std::ostream* out) {
  *out << layout.name;
}

class BenchmarkLayout : public ::testing::TestWithParam<LayoutCase> {};

// The open layout runs on until its agents crowd the goal and detour round
// each other; the other two stand still, so a few ticks cover them.
TEST_P(BenchmarkLayout, EveryTickAlike) {
  GetParam().build();
  SideBySide both;
  for (std::int32_t i = 0; i < GetParam().ticks; ++i) {
    const std::string difference = both.tick();
    ASSERT_EQ(difference, "") << "after tick " << both.ticks();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BenchmarkLayout,
    ::testing::Values(LayoutCase{"open", bench::build_open, 160},
                      LayoutCase{"enclosed", bench::build_enclosed, 6},
                      LayoutCase{"comb", bench::build_comb, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The comb is only the worst case while all of its agents keep probing in
// place: each finds no route in every tick and starts a new leg where it is.
TEST(CombLayout, NoAgentEverLeavesItsCell) {
  bench::build_comb();
  std::int32_t start_x[AGENT_COUNT + 1] = {};
  std::int32_t start_y[AGENT_COUNT + 1] = {};
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    ASSERT_NE(agents[id].x, 0) << "agent " << id << " not placed";
    start_x[id] = agents[id].x;
    start_y[id] = agents[id].y;
  }
  for (std::int32_t tick = 0; tick < 2; ++tick) {
    run_movement_tick();
    for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
      ASSERT_FALSE(agent_moved_or_turned(id, start_x[id], start_y[id]))
          << "agent " << id;
      ASSERT_NE(agents[id].goal_x, agents[id].x) << "agent " << id;
    }
  }
}

// A random session: walls, an enclosed cell, 100 agents, then ticks with
// retargets, stops and wall edits in between, as a user could cause them.
class RandomSession {
 public:
  explicit RandomSession(std::uint32_t seed) : random_(seed) {}

  void build() {
    arena::start_empty_arena();
    const std::int32_t outlines = pick(0, 4);
    for (std::int32_t i = 0; i < outlines; ++i) add_outline();
    enclosed_x_ = pick(20, 100);
    enclosed_y_ = pick(20, 100);
    arena::add_wall_outline(enclosed_x_ - 3, enclosed_y_ - 3, enclosed_x_ + 3,
                            enclosed_y_ + 3);
    free_cell_if_wall(enclosed_x_, enclosed_y_);
    const std::int32_t segments = pick(3, 25);
    for (std::int32_t i = 0; i < segments; ++i) add_segment();
    const std::int32_t scattered = pick(0, 600);
    for (std::int32_t i = 0; i < scattered; ++i) {
      const std::int32_t x = pick_x();
      const std::int32_t y = pick_y();
      if (occupancy_grid[x][y] == 0) arena::add_wall(x, y);
    }
    for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) place_agent(id);
    mouse_show();
  }

  // What happens between two ticks; nothing most of the time.
  void between_ticks() {
    const std::int32_t roll = pick(0, 99);
    if (roll < 6) {
      retarget_all_agents(pick_x(), pick_y());
    } else if (roll < 8) {
      retarget_all_agents(enclosed_x_, enclosed_y_);
    } else if (roll < 10) {
      const Agent& someone = agents[pick(1, AGENT_COUNT)];
      retarget_all_agents(someone.x, someone.y);  // a goal under an agent
    } else if (roll < 11) {
      stop_all_agents();
    } else if (roll < 16) {
      edit_walls();
    }
  }

 private:
  std::int32_t pick(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
  }
  std::int32_t pick_x() { return pick(INTERIOR_MIN_X, INTERIOR_MAX_X); }
  std::int32_t pick_y() { return pick(INTERIOR_MIN_Y, INTERIOR_MAX_Y); }

  void set_cell(std::int32_t x, std::int32_t y, std::int32_t value,
                std::int32_t colour) {
    occupancy_grid[x][y] = value;
    put_pixel(x, y, colour);
  }

  void free_cell_if_wall(std::int32_t x, std::int32_t y) {
    if (occupancy_grid[x][y] == WALL_CELL) set_cell(x, y, 0, COLOUR_EMPTY);
  }

  void add_outline() {
    const std::int32_t x0 = pick(1, 100);
    const std::int32_t y0 = pick(1, 100);
    const std::int32_t x1 = std::min(INTERIOR_MAX_X, x0 + pick(2, 40));
    const std::int32_t y1 = std::min(INTERIOR_MAX_Y, y0 + pick(2, 40));
    arena::add_wall_outline(x0, y0, x1, y1);
    // A gap now and then, so that some detours find a way in.
    if (pick(0, 1) == 0) free_cell_if_wall(x0, pick(y0, y1));
  }

  void add_segment() {
    std::int32_t x = pick_x();
    std::int32_t y = pick_y();
    const std::int32_t direction = pick(0, 7);
    const std::int32_t length = pick(2, 60);
    for (std::int32_t i = 0; i < length && is_interior(x, y); ++i) {
      if (occupancy_grid[x][y] == 0) arena::add_wall(x, y);
      x += DIRECTION_STEP[direction].dx;
      y += DIRECTION_STEP[direction].dy;
    }
  }

  void place_agent(std::int32_t id) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    do {
      x = pick_x();
      y = pick_y();
    } while (occupancy_grid[x][y] != 0);
    arena::add_agent(id, x, y);
  }

  // As edit mode does: walls drawn on free cells, walls erased, the cursor
  // hidden around each pixel. The agents keep their routes.
  void edit_walls() {
    const std::int32_t edits = pick(1, 40);
    mouse_hide();
    for (std::int32_t i = 0; i < edits; ++i) {
      const std::int32_t x = pick_x();
      const std::int32_t y = pick_y();
      if (occupancy_grid[x][y] == 0) {
        set_cell(x, y, WALL_CELL, COLOUR_WALL);
      } else if (occupancy_grid[x][y] == WALL_CELL) {
        set_cell(x, y, 0, COLOUR_EMPTY);
      }
    }
    mouse_show();
  }

  std::mt19937 random_;
  std::int32_t enclosed_x_ = 0;
  std::int32_t enclosed_y_ = 0;
};

class RandomSessions : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomSessions, EveryTickAlike) {
  RandomSession session(GetParam());
  session.build();
  SideBySide both;
  for (std::int32_t i = 0; i < 120; ++i) {
    session.between_ticks();
    const std::string difference = both.tick();
    ASSERT_EQ(difference, "") << "after tick " << both.ticks();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessions, ::testing::Range(1u, 13u));

// Every layout file kept for the benchmarks: the built-in scenarios written
// out and the slowest layouts the worst-case search found.
std::vector<std::string> layout_files() {
  std::vector<std::string> paths;
  for (const auto& entry :
       std::filesystem::directory_iterator(HANDRAIL_LAYOUT_DIR)) {
    if (entry.path().extension() == ".layout") {
      paths.push_back(entry.path().filename().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The layout file of that name loaded and built; none, and error says why,
// when it does not load.
std::optional<bench::Layout> build_layout_file(const std::string& name,
                                               std::string& error) {
  auto layout = bench::load_layout_file(
      std::string(HANDRAIL_LAYOUT_DIR) + "/" + name, error);
  if (layout) bench::build_layout(*layout);
  return layout;
}

class LayoutFile : public ::testing::TestWithParam<std::string> {};

// Most of these stand still while probing; 40 ticks also cover the ones
// whose agents walk, detour and crowd one another.
TEST_P(LayoutFile, EveryTickAlike) {
  std::string error;
  const auto layout = build_layout_file(GetParam(), error);
  ASSERT_TRUE(layout) << error;
  SideBySide both;
  for (std::int32_t i = 0; i < 40; ++i) {
    const std::string difference = both.tick();
    ASSERT_EQ(difference, "") << "after tick " << both.ticks();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LayoutFile, ::testing::ValuesIn(layout_files()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           }
                           return name;
                         });

// The goal moved by hand in a world the earlier ticks left, kept answers,
// pieces and remembered line tests and all: a click beside the goal and one
// back, each followed by a few ticks, then the goal dragged two cells a
// tick across the arena.
TEST_P(LayoutFile, ClickAndDragAlike) {
  std::string error;
  const auto layout = build_layout_file(GetParam(), error);
  ASSERT_TRUE(layout) << error;
  SideBySide both;
  for (std::int32_t i = 0; i < 3; ++i) ASSERT_EQ(both.tick(), "");
  const arena::GoalCell home{layout->goal.x, layout->goal.y};
  const arena::GoalCell away = arena::click_beside(home.x, home.y);
  for (const arena::GoalCell& click : {away, home}) {
    retarget_all_agents(click.x, click.y);
    for (std::int32_t i = 0; i < 4; ++i) {
      ASSERT_EQ(both.tick(), "") << "click on (" << click.x << ", " << click.y
                                 << "), after tick " << both.ticks();
    }
  }
  for (std::int32_t i = 0; i < 16; ++i) {
    const arena::GoalCell goal = arena::dragged_goal(home.x, home.y, i);
    retarget_all_agents(goal.x, goal.y);
    ASSERT_EQ(both.tick(), "") << "dragged to (" << goal.x << ", " << goal.y
                               << "), after tick " << both.ticks();
  }
}

// Agents that stand still probing get the same answers tick after tick,
// until an edit between two ticks opens a way or closes one: a gap in the
// enclosed layout's outline, then the gap walled up again.
struct EditCase {
  const char* name;
  std::int32_t x;
  std::int32_t y;
};

void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }

class EditBetweenTicks : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditBetweenTicks, AnswersFollowTheEdit) {
  bench::build_enclosed();
  SideBySide both;
  const auto set_cell = [](std::int32_t x, std::int32_t y, std::int32_t value,
                           std::int32_t colour) {
    mouse_hide();
    occupancy_grid[x][y] = value;
    put_pixel(x, y, colour);
    mouse_show();
  };
  for (std::int32_t round = 0; round < 2; ++round) {
    for (std::int32_t i = 0; i < 3; ++i) ASSERT_EQ(both.tick(), "");
    if (round == 0) {
      set_cell(GetParam().x, GetParam().y, 0, COLOUR_EMPTY);
    } else if (occupancy_grid[GetParam().x][GetParam().y] == 0) {
      set_cell(GetParam().x, GetParam().y, WALL_CELL, COLOUR_WALL);
    }
    for (std::int32_t i = 0; i < 6; ++i) {
      ASSERT_EQ(both.tick(), "")
          << "round " << round << ", after tick " << both.ticks();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Gaps, EditBetweenTicks,
                         ::testing::Values(EditCase{"top", 59, 54},
                                           EditCase{"left", 49, 64},
                                           EditCase{"corner", 69, 74}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Agents that stand still probing keep their answers while no cell their
// probes read has changed, and probe again once one has: between ticks one
// cell is walled or freed, mostly beside an obstacle (on some probe's path
// or near one), sometimes anywhere, in layouts whose probes walk far.
struct ProbeReadEditCase {
  const char* layout_file;
  std::uint32_t seed;
};

void PrintTo(const ProbeReadEditCase& c, std::ostream* out) {
  *out << c.layout_file << " seed " << c.seed;
}

class ProbeReadEdit : public ::testing::TestWithParam<ProbeReadEditCase> {};

bool has_neighbour(std::int32_t x, std::int32_t y, bool occupied) {
  for (const DirectionStep& step : DIRECTION_STEP) {
    if ((occupancy_grid[x + step.dx][y + step.dy] != 0) == occupied) {
      return true;
    }
  }
  return false;
}

TEST_P(ProbeReadEdit, EveryTickAlike) {
  std::string error;
  const auto layout = build_layout_file(GetParam().layout_file, error);
  ASSERT_TRUE(layout) << error;
  std::mt19937 random(GetParam().seed);
  const auto pick = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  SideBySide both;
  for (std::int32_t i = 0; i < 24; ++i) {
    ASSERT_EQ(both.tick(), "") << "after tick " << both.ticks();
    const bool anywhere = pick(0, 3) == 0;
    for (std::int32_t tries = 0; tries < 1000; ++tries) {
      const std::int32_t x = pick(INTERIOR_MIN_X, INTERIOR_MAX_X);
      const std::int32_t y = pick(INTERIOR_MIN_Y, INTERIOR_MAX_Y);
      const std::int32_t value = occupancy_grid[x][y];
      if (value != 0 && value != WALL_CELL) continue;  // an agent
      if (!anywhere && !has_neighbour(x, y, value == 0)) continue;
      mouse_hide();
      occupancy_grid[x][y] = value == 0 ? WALL_CELL : 0;
      put_pixel(x, y, value == 0 ? COLOUR_WALL : COLOUR_EMPTY);
      mouse_show();
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProbeReadEdit,
    ::testing::Values(ProbeReadEditCase{"comb.layout", 1},
                      ProbeReadEditCase{"comb.layout", 2},
                      ProbeReadEditCase{"worst-crowd.layout", 3},
                      ProbeReadEditCase{"worst-maze-2.layout", 4},
                      ProbeReadEditCase{"worst-stripes-2.layout", 5},
                      ProbeReadEditCase{"worst-comb-2.layout", 6}),
    [](const auto& info) {
      std::string name = std::string(info.param.layout_file) + "_" +
                         std::to_string(info.param.seed);
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Random layouts of the search's families, with the goal moved and walls
// drawn and erased between some ticks, so that remembered obstacles and
// probe answers meet every kind of change.
struct FamilyCase {
  std::size_t family;
  std::uint32_t seed;
};

void PrintTo(const FamilyCase& c, std::ostream* out) {
  *out << bench::layout_families()[c.family].name << " seed " << c.seed;
}

std::vector<FamilyCase> family_cases() {
  std::vector<FamilyCase> cases;
  for (std::size_t f = 0; f < bench::layout_families().size(); ++f) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) cases.push_back({f, seed});
  }
  return cases;
}

class FamilyLayout : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyLayout, EveryTickAlike) {
  bench::Random random(GetParam().seed);
  const auto pick = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  bench::build_layout(bench::layout_families()[GetParam().family].make(random));
  SideBySide both;
  for (std::int32_t i = 0; i < 40; ++i) {
    const std::int32_t roll = pick(0, 99);
    if (roll < 5) {
      retarget_all_agents(pick(INTERIOR_MIN_X, INTERIOR_MAX_X),
                          pick(INTERIOR_MIN_Y, INTERIOR_MAX_Y));
    } else if (roll < 15) {
      mouse_hide();  // as edit mode does, a few cells at a time
      for (std::int32_t edit = 0; edit < 6; ++edit) {
        const std::int32_t x = pick(INTERIOR_MIN_X, INTERIOR_MAX_X);
        const std::int32_t y = pick(INTERIOR_MIN_Y, INTERIOR_MAX_Y);
        if (occupancy_grid[x][y] == 0) {
          occupancy_grid[x][y] = WALL_CELL;
          put_pixel(x, y, COLOUR_WALL);
        } else if (occupancy_grid[x][y] == WALL_CELL) {
          occupancy_grid[x][y] = 0;
          put_pixel(x, y, COLOUR_EMPTY);
        }
      }
      mouse_show();
    }
    const std::string difference = both.tick();
    ASSERT_EQ(difference, "") << "after tick " << both.ticks();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyLayout, ::testing::ValuesIn(family_cases()),
    [](const auto& info) {
      return std::string(bench::layout_families()[info.param.family].name) +
             "_" + std::to_string(info.param.seed);
    });

// Line tests in a row from a few start cells to a few goals while marks come
// and go: an answer remembered from an earlier test must never outlive the
// mark, the goal or the id it was found with.
TEST(LineOfSight, RepeatedTestsAnswerAsFreshWalks) {
  arena::start_empty_arena();
  std::mt19937 random(7);
  const auto pick = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  for (std::int32_t i = 0; i < 20000; ++i) {
    const std::int32_t x = pick(40, 44);
    const std::int32_t y = pick(40, 44);
    const std::int32_t goal_x = pick(0, 1) == 0 ? 60 : pick(50, 70);
    const std::int32_t goal_y = pick(0, 1) == 0 ? 60 : pick(50, 70);
    const std::int32_t id = pick(1, 2);
    mark_grid[pick(40, 70)][pick(40, 70)] = pick(0, 3);
    ASSERT_EQ(line_is_clear(x, y, goal_x, goal_y, id),
              reference::line_is_clear(x, y, goal_x, goal_y, id))
        << "test " << i << " from (" << x << ", " << y << ") to (" << goal_x
        << ", " << goal_y << ") for id " << id;
  }
}

}  // namespace
