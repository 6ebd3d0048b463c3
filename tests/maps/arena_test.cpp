// Fitting maps of every size to the arena.
#include "tools/maps/arena.h"

#include <gtest/gtest.h>

#include "map_grid.h"

namespace {

using maps::Fit;
using world_test::interior_rows;
using world_test::map_of;

// Where the walls of a fitted map land, as interior cells (0-based).
std::vector<maps::Cell> landed(const maps::GridMap& arena) {
  std::vector<maps::Cell> cells;
  for (const maps::Cell& cell : maps::interior_walls(arena)) {
    cells.push_back({cell.x - 1, cell.y - 1});
  }
  return cells;
}

struct FitCase {
  const char* name;
  maps::GridMap map;
  Fit fit;
  std::vector<maps::Cell> walls;  // interior cells, counted from 0
};

// A 3 x 2 map with walls at its corners (0, 0) and (2, 1).
maps::GridMap corners() { return map_of({"#..", "..#"}); }

// A map larger than the interior: 200 x 300, walls at its four corners and
// its middle.
maps::GridMap large() {
  maps::GridMap map(200, 300);
  map.set_wall(0, 0, true);
  map.set_wall(199, 299, true);
  map.set_wall(100, 150, true);
  return map;
}

const FitCase FIT_CASES[] = {
    {"small, crop: top-left", corners(), Fit::crop, {{0, 0}, {2, 1}}},
    {"small, center: the middles meet",
     corners(),
     Fit::center,
     {{58, 62}, {60, 63}}},
    {"large, crop: its top-left corner only", large(), Fit::crop, {{0, 0}}},
    {"large, center: its middle only", large(), Fit::center, {{59, 63}}},
};

TEST(FitToArena, PlacesTheWallsWhereTheFitSays) {
  for (const FitCase& c : FIT_CASES) {
    const maps::GridMap arena = maps::fit_to_arena(c.map, c.fit);
    EXPECT_EQ(landed(arena), c.walls) << c.name;
  }
}

TEST(FitToArena, ScaleKeepsTheShapeWithOneFactorBothWays) {
  // 59 x 63 cells, a wall at the top-left and one at the bottom-right:
  // twice as large fits (118 x 126), and each wall becomes a 2 x 2 block.
  maps::GridMap map(59, 63);
  map.set_wall(0, 0, true);
  map.set_wall(58, 62, true);
  const std::vector<maps::Cell> expected = {{0, 0},     {0, 1},     {1, 0},
                                            {1, 1},     {116, 124}, {116, 125},
                                            {117, 124}, {117, 125}};
  EXPECT_EQ(landed(maps::fit_to_arena(map, Fit::scale)), expected);
}

TEST(FitToArena, ScaleShrinksALargeMapIntoTheMiddle) {
  // 236 x 126: half the width fits, so 118 x 63 cells, rows 31..93 used;
  // the band of map rows 0 and 1 becomes interior row 31.
  maps::GridMap map(236, 126);
  for (std::int32_t x = 0; x < 236; ++x) {
    map.set_wall(x, 0, true);
    map.set_wall(x, 1, true);
  }
  const maps::GridMap arena = maps::fit_to_arena(map, Fit::scale);
  const std::vector<std::string> rows = interior_rows(arena);
  for (std::int32_t y = 0; y < 126; ++y) {
    const char want = y == 31 ? '#' : '.';
    EXPECT_EQ(rows[static_cast<std::size_t>(y)], std::string(118, want))
        << "interior row " << y;
  }
}

TEST(FitToArena, AnArenaSizedMapIsTheArenaItselfWhateverItsRing) {
  maps::GridMap map(120, 128);  // the ring left free in the file
  map.set_wall(1, 1, true);
  map.set_wall(118, 126, true);
  for (Fit fit : {Fit::center, Fit::crop, Fit::scale}) {
    const maps::GridMap arena = maps::fit_to_arena(map, fit);
    EXPECT_EQ(landed(arena), (std::vector<maps::Cell>{{0, 0}, {117, 125}}));
    EXPECT_TRUE(arena.is_wall(0, 0) && arena.is_wall(119, 127))
        << "the ring is the frame";
  }
}

TEST(FitToArena, AnInteriorSizedMapFillsTheInteriorUnderEveryFit) {
  maps::GridMap map(118, 126);
  map.set_wall(0, 0, true);
  map.set_wall(117, 125, true);
  for (Fit fit : {Fit::center, Fit::crop, Fit::scale}) {
    EXPECT_EQ(landed(maps::fit_to_arena(map, fit)),
              (std::vector<maps::Cell>{{0, 0}, {117, 125}}));
  }
}

TEST(ParseFit, KnowsTheThreeNames) {
  EXPECT_EQ(maps::parse_fit("center"), Fit::center);
  EXPECT_EQ(maps::parse_fit("crop"), Fit::crop);
  EXPECT_EQ(maps::parse_fit("scale"), Fit::scale);
  EXPECT_FALSE(maps::parse_fit("centre"));
}

}  // namespace
