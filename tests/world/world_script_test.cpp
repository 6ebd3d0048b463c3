// The scripts that draw a map, run through the real program headless.
#include "frontends/world/world_script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontends/world/program_run.h"
#include "map_grid.h"

namespace {

// The checks here do not stop the test, so a run that failed has to return something: value_or
// gives a default GridMap instead of reading an empty optional. The program's error text goes into
// both messages, since the map comparison in the caller would not tell why the run failed.
maps::GridMap walls_after(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream err;
  const world::SavedWalls saved = world::walls_after_script(in, "drawing", err);
  EXPECT_EQ(saved.status, 0) << err.str();
  EXPECT_TRUE(saved.walls) << err.str();
  return saved.walls.value_or(maps::GridMap{});
}

// A ring of walls, a diagonal and a filled block: runs both ways.
maps::GridMap sample_target() {
  // The ring has its corners at (10, 10) and (40, 40), and the diagonal runs from (60, 60) to (90,
  // 90). The tests below rely on these places: (40, 30) is a wall and (70, 20) is free.
  maps::GridMap target = world::empty_arena();
  for (std::int32_t i = 10; i <= 40; ++i) {
    target.set_wall(i, 10, true);
    target.set_wall(i, 40, true);
    target.set_wall(10, i, true);
    target.set_wall(40, i, true);
    target.set_wall(i + 50, i + 50, true);
  }
  // The block is 19 cells wide and 17 high, 323 walls, with its last corner at (118, 126).
  for (std::int32_t x = 100; x <= 118; ++x) {
    for (std::int32_t y = 110; y <= 126; ++y) target.set_wall(x, y, true);
  }
  return target;
}

TEST(WorldScript, DrawsTheMapsWallsIntoAFreshProgram) {
  world::WorldScriptRequest request;
  request.target = sample_target();
  const world::WorldScript script = world::make_world_script(request);
  // drawn counts cells, not strokes, so it has to match the number of interior walls however the
  // script groups them.
  EXPECT_EQ(script.drawn, static_cast<std::int32_t>(
                              world::interior_walls(request.target).size()));
  EXPECT_EQ(script.erased, 0);
  // No agents were named, so the program's own stay where the map has walls.
  maps::GridMap expected = request.target;
  for (const world::Cell& agent : world::agent_start_cells()) {
    expected.set_wall(agent.x, agent.y, false);
  }
  EXPECT_EQ(walls_after(script.text), expected);
}

TEST(WorldScript, StrokesFollowRunsOfWallCells) {
  world::WorldScriptRequest request;
  request.target = world::empty_arena();
  for (std::int32_t x = 5; x <= 104; ++x) request.target.set_wall(x, 7, true);
  for (std::int32_t y = 20; y <= 69; ++y) request.target.set_wall(3, y, true);
  const world::WorldScript script = world::make_world_script(request);
  // The script strokes the whole map in one direction and takes the cheaper one. By rows, the
  // 100-cell row is one stroke and each of the column's 50 cells is its own, 51 in all; by columns
  // it would be 100 + 1 = 101.
  EXPECT_EQ(script.strokes, 50 + 1)
      << "rows: one for the row, 50 for the column";
  EXPECT_EQ(script.drawn, 150);
  // The same column without the row turns the choice round: one stroke by columns against 50 by
  // rows.
  const world::WorldScript columns = [] {
    world::WorldScriptRequest r;
    r.target = world::empty_arena();
    for (std::int32_t y = 20; y <= 69; ++y) r.target.set_wall(3, y, true);
    return world::make_world_script(r);
  }();
  EXPECT_EQ(columns.strokes, 1) << "a column is one stroke down";
}

TEST(WorldScript, ErasesWallsTheMapDoesNotHaveFirst) {
  maps::GridMap before = world::empty_arena();
  // These are 41 cells, x from 20 to 60. The target's ring crosses them at x = 40, so only 40 have
  // to go.
  for (std::int32_t x = 20; x <= 60; ++x) before.set_wall(x, 30, true);
  world::WorldScriptRequest first;
  first.target = before;
  const std::string drawn_before = world::make_world_script(first).text;

  world::WorldScriptRequest second;
  second.current = before;
  second.target = sample_target();
  const world::WorldScript change = world::make_world_script(second);
  EXPECT_EQ(change.erased, 41 - 1) << "(40, 30) stays: it is in both maps";
  // A mouse line ends with its button value, here 2 for erasing and 1 for drawing. Searching for
  // the line's end together with the passes line after it finds the first stroke of each kind
  // without knowing its cell.
  const std::size_t first_erase = change.text.find(" 2\npasses 1");
  const std::size_t first_draw = change.text.find(" 1\npasses 1");
  ASSERT_NE(first_erase, std::string::npos);
  EXPECT_LT(first_erase, first_draw) << "erasing comes before drawing";

  // Only the second target counts here: a wall of the first map that was not erased would make the
  // comparison fail.
  maps::GridMap expected = second.target;
  for (const world::Cell& agent : world::agent_start_cells()) {
    expected.set_wall(agent.x, agent.y, false);
  }
  // Both scripts run in one program, one after the other, because the second holds only the
  // changes from before and needs those walls to be there already.
  EXPECT_EQ(walls_after(drawn_before + change.text), expected);
}

TEST(WorldScript, LeavesTheProgramInEditModeWithTheButtonsUp) {
  world::WorldScriptRequest request;
  request.target = sample_target();
  const std::string text = world::make_world_script(request).text;
  EXPECT_EQ(text.find("key"), std::string::npos) << "no Esc, no mode switch";
  // Moving over a free cell draws nothing (the buttons are up); pressing
  // the left button there draws a wall (edit mode).
  const maps::GridMap moved = walls_after(text + "mouse 70 20\npasses 3\n");
  EXPECT_FALSE(moved.is_wall(70, 20));
  const maps::GridMap pressed = walls_after(text + "mouse 70 20 1\npasses 1\n");
  EXPECT_TRUE(pressed.is_wall(70, 20));
}

TEST(WorldScript, SwitchesToEditModeFirstWhenAsked) {
  world::WorldScriptRequest request;
  request.target = sample_target();
  request.switch_to_edit_mode = true;
  // This key press runs ahead of the script and takes the program out of edit mode, so the walls
  // appear only if the script switches back before its first stroke.
  const std::string to_simulation = "key 0x3920\npasses 1\n";
  const maps::GridMap walls =
      walls_after(to_simulation + world::make_world_script(request).text);
  // One cell from the ring and the far corner of the block show that strokes in separate parts of
  // the map arrived.
  EXPECT_TRUE(walls.is_wall(10, 10));
  EXPECT_TRUE(walls.is_wall(118, 126));
}

TEST(WorldScript, LeavesAgentCellsOutAndSaysWhich) {
  world::WorldScriptRequest request;
  request.target = world::empty_arena();
  for (std::int32_t x = 20; x <= 30; ++x) request.target.set_wall(x, 5, true);
  // Two agents stand on the row and one on a free cell. Only the first two may be reported, and of
  // the row's 11 cells 9 are left to draw.
  request.agents = {{22, 5}, {30, 5}, {50, 50}};
  const world::WorldScript script = world::make_world_script(request);
  EXPECT_EQ(script.under_agents, (std::vector<world::Cell>{{22, 5}, {30, 5}}));
  EXPECT_EQ(script.drawn, 9);
  EXPECT_NE(script.text.find("2 wall cells stay free, agents stand there: "
                             "22,5 30,5"),
            std::string::npos)
      << script.text.substr(0, 400);
  // The space after the 5 keeps the search to this very cell: without it, a line for (22, 50)
  // would match too.
  EXPECT_EQ(script.text.find("mouse 22 5 "), std::string::npos);
}

TEST(WorldScript, AnEmptyMapOnAnEmptyArenaIsOnlyComments) {
  const world::WorldScript script = world::make_world_script({});
  EXPECT_EQ(script.strokes, 0);
  std::istringstream lines(script.text);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 can match only at the start of the line, so it returns 0 for a comment
    // and npos for anything else.
    EXPECT_EQ(line.rfind("# ", 0), 0u) << line;
  }
}

}  // namespace
