// The scripts that draw a map, run through the real program headless.
#include "tools/maps/map_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "map_grid.h"
#include "tools/maps/program_run.h"

namespace {

// Checks the scripts that turn one wall map into another, some by running them and comparing the
// walls left behind, others by reading their text. A request holds the target map and may hold the
// walls already there, the agents' cells and a mode switch; make_map_script turns it into text
// plus counts. walls_after feeds such text to the program and hands back its walls, while
// strokes_in only parses the mouse lines. A failed run is reported here and yields a default map,
// so callers never read a missing value.
maps::GridMap walls_after(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream err;
  const maps::SavedWalls saved = maps::walls_after_script(in, "drawing", err);
  EXPECT_EQ(saved.status, 0) << err.str();
  EXPECT_TRUE(saved.walls) << err.str();
  return saved.walls.value_or(maps::GridMap{});
}

// A ring of walls, a diagonal and a filled block: runs both ways.
maps::GridMap sample_target() {
  maps::GridMap target = maps::empty_arena();
  for (std::int32_t i = 10; i <= 40; ++i) {
    target.set_wall(i, 10, true);
    target.set_wall(i, 40, true);
    target.set_wall(10, i, true);
    target.set_wall(40, i, true);
    // The diagonal runs from (60, 60) to (90, 90), clear of the ring; its cells touch only at
    // corners, so no two of them share a stroke.
    target.set_wall(i + 50, i + 50, true);
  }
  for (std::int32_t x = 100; x <= 118; ++x) {
    for (std::int32_t y = 110; y <= 126; ++y) target.set_wall(x, y, true);
  }
  return target;
}

TEST(MapScript, DrawsTheMapsWallsIntoAFreshProgram) {
  maps::MapScriptRequest request;
  request.target = sample_target();
  const maps::MapScript script = maps::make_map_script(request);
  EXPECT_EQ(script.drawn, static_cast<std::int32_t>(
                              maps::interior_walls(request.target).size()));
  EXPECT_EQ(script.erased, 0);
  // No agents were named, so the program's own stay where the map has walls.
  maps::GridMap expected = request.target;
  for (const maps::Cell& agent : maps::agent_start_cells()) {
    expected.set_wall(agent.x, agent.y, false);
  }
  EXPECT_EQ(walls_after(script.text), expected);
}

// A stroke is a run of cells side by side, drawn one a pass with the
// button held: the script's mouse lines, in order, step one cell at a time
// within a stroke.
std::vector<std::vector<maps::Cell>> strokes_in(const std::string& text) {
  std::vector<std::vector<maps::Cell>> strokes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    int x = 0, y = 0, b = 0;
    if (std::sscanf(line.c_str(), "mouse %d %d %d", &x, &y, &b) != 3 || b == 0)
      continue;
    // A distance of exactly 1 is a side neighbour; a diagonal step gives 2 and a repeated cell 0,
    // and both start a new stroke. Releases are skipped above, so a stroke that starts beside the
    // end of the one before would be joined to it.
    const bool next_to_last =
        !strokes.empty() && std::abs(strokes.back().back().x - x) +
                                    std::abs(strokes.back().back().y - y) ==
                                1;
    if (!next_to_last) strokes.emplace_back();
    strokes.back().push_back({x, y});
  }
  return strokes;
}

// from_to is read two cells at a time. The first of a pair must not lie right of or below the
// second, or the loops that fill in the wall draw nothing.
struct StrokeCase {
  const char* name;
  std::vector<maps::Cell> from_to;  // pairs of ends of straight walls
  std::int32_t strokes;
};

// The cross shares (60, 50): the row takes it, which leaves (60, 40) to (60, 49) and (60, 51) to
// (60, 60), so three strokes. In the outline each corner goes to one of its two sides, so four
// sides make four strokes.
const StrokeCase STROKE_CASES[] = {
    {"a row", {{5, 7}, {104, 7}}, 1},
    {"a column", {{3, 20}, {3, 69}}, 1},
    {"a row and a column apart", {{5, 7}, {104, 7}, {3, 20}, {3, 69}}, 2},
    {"a cross: the long wall whole, the short one in two",
     {{10, 50}, {110, 50}, {60, 40}, {60, 60}},
     3},
    {"a closed outline",
     {{20, 20},
      {40, 20},
      {20, 40},
      {40, 40},
      {20, 20},
      {20, 40},
      {40, 20},
      {40, 40}},
     4},
};

TEST(MapScript, StrokesFollowRunsOfWallCells) {
  for (const StrokeCase& c : STROKE_CASES) {
    maps::MapScriptRequest request;
    request.target = maps::empty_arena();
    for (std::size_t i = 0; i + 1 < c.from_to.size(); i += 2) {
      const maps::Cell a = c.from_to[i];
      const maps::Cell b = c.from_to[i + 1];
      for (std::int32_t x = a.x; x <= b.x; ++x) {
        for (std::int32_t y = a.y; y <= b.y; ++y) {
          request.target.set_wall(x, y, true);
        }
      }
    }
    const maps::MapScript script = maps::make_map_script(request);
    EXPECT_EQ(script.strokes, c.strokes) << c.name;
    const auto strokes = strokes_in(script.text);
    EXPECT_EQ(static_cast<std::int32_t>(strokes.size()), script.strokes)
        << c.name << ": the strokes are drawn as counted";
    for (std::size_t i = 1; i < strokes.size(); ++i) {
      const maps::Cell p = strokes[i - 1].front();
      const maps::Cell q = strokes[i].front();
      EXPECT_TRUE(p.y < q.y || (p.y == q.y && p.x < q.x))
          << c.name << ": strokes in reading order";
    }
  }
}

TEST(MapScript, ErasesWallsTheMapDoesNotHaveFirst) {
  maps::GridMap before = maps::empty_arena();
  for (std::int32_t x = 20; x <= 60; ++x) before.set_wall(x, 30, true);
  maps::MapScriptRequest first;
  first.target = before;
  const std::string drawn_before = maps::make_map_script(first).text;

  maps::MapScriptRequest second;
  second.current = before;
  second.target = sample_target();
  const maps::MapScript change = maps::make_map_script(second);
  // The old wall is 41 cells, x from 20 to 60 on row 30. The ring's right side crosses that row at
  // (40, 30), so 40 are erased.
  EXPECT_EQ(change.erased, 41 - 1) << "(40, 30) stays: it is in both maps";
  const std::size_t first_erase = change.text.find(" 2\npasses 1");
  const std::size_t first_draw = change.text.find(" 1\npasses 1");
  ASSERT_NE(first_erase, std::string::npos);
  EXPECT_LT(first_erase, first_draw) << "erasing comes before drawing";

  maps::GridMap expected = second.target;
  for (const maps::Cell& agent : maps::agent_start_cells()) {
    expected.set_wall(agent.x, agent.y, false);
  }
  // The second script holds only the changes, so it has to follow the first in the same run, on
  // the walls it was given as current.
  EXPECT_EQ(walls_after(drawn_before + change.text), expected);
}

TEST(MapScript, LeavesTheProgramInEditModeWithTheButtonsUp) {
  maps::MapScriptRequest request;
  request.target = sample_target();
  const std::string text = maps::make_map_script(request).text;
  EXPECT_EQ(text.find("key"), std::string::npos) << "no Esc, no mode switch";
  // Moving over a free cell draws nothing (the buttons are up); pressing
  // the left button there draws a wall (edit mode).
  const maps::GridMap moved = walls_after(text + "mouse 70 20\npasses 3\n");
  EXPECT_FALSE(moved.is_wall(70, 20));
  const maps::GridMap pressed = walls_after(text + "mouse 70 20 1\npasses 1\n");
  EXPECT_TRUE(pressed.is_wall(70, 20));
}

TEST(MapScript, SwitchesToEditModeFirstWhenAsked) {
  maps::MapScriptRequest request;
  request.target = sample_target();
  request.switch_to_edit_mode = true;
  // This key leaves edit mode, so without the script's own switch back its button presses would
  // draw no walls.
  const std::string to_simulation = "key 0x3920\npasses 1\n";
  const maps::GridMap walls =
      walls_after(to_simulation + maps::make_map_script(request).text);
  EXPECT_TRUE(walls.is_wall(10, 10));
  EXPECT_TRUE(walls.is_wall(118, 126));
}

TEST(MapScript, LeavesAgentCellsOutAndSaysWhich) {
  maps::MapScriptRequest request;
  request.target = maps::empty_arena();
  for (std::int32_t x = 20; x <= 30; ++x) request.target.set_wall(x, 5, true);
  // Row 5 has 11 wall cells and two agents stand on them, so 9 are drawn. The agent at (50, 50) is
  // on no wall and must not be listed.
  request.agents = {{22, 5}, {30, 5}, {50, 50}};
  const maps::MapScript script = maps::make_map_script(request);
  EXPECT_EQ(script.under_agents, (std::vector<maps::Cell>{{22, 5}, {30, 5}}));
  EXPECT_EQ(script.drawn, 9);
  EXPECT_NE(script.text.find("2 wall cells stay free, agents stand there: "
                             "22,5 30,5"),
            std::string::npos)
      << script.text.substr(0, 400);
  // The space at the end keeps this from matching a cell such as (22, 50).
  EXPECT_EQ(script.text.find("mouse 22 5 "), std::string::npos);
}

TEST(MapScript, AnEmptyMapOnAnEmptyArenaIsOnlyComments) {
  const maps::MapScript script = maps::make_map_script({});
  EXPECT_EQ(script.strokes, 0);
  std::istringstream lines(script.text);
  for (std::string line; std::getline(lines, line);) {
    // Searching back from position 0 can only match at the start of the line, so an empty line
    // would fail too.
    EXPECT_EQ(line.rfind("# ", 0), 0u) << line;
  }
}

}  // namespace
