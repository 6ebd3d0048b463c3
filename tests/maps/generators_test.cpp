// The maze generators: the same world per seed, and worlds whose free cells
// hang together as each kind promises.
#include "tools/maps/generators.h"

#include <gtest/gtest.h>

#include "map_grid.h"
#include "tools/maps/map_script.h"
#include "tools/maps/program_run.h"

namespace {

using maps::MazeKind;
using maps::MazeRequest;
using world_test::free_cells;

// Runs the maze generators over fixed seeds and corridor widths and checks what each kind of world
// promises. Tests build their input with request(), pass it to generate_maze() and judge the map
// directly or through the counts of free_cells(): one region means connected, and one edge fewer
// than cells means no loops as well. The start-cell test also sends each maze through
// make_map_script() and compares its report with the map. ALL_KINDS drives the tests that cover
// every kind, so a new kind is tested there only once it is added to it.
constexpr MazeKind ALL_KINDS[] = {MazeKind::division, MazeKind::perfect,
                                  MazeKind::rooms, MazeKind::spiral,
                                  MazeKind::blocks};

// Density keeps the default of MazeRequest, so a test that depends on it sets it afterwards. The
// default corridor of 1 is the width at which the tree and spiral checks hold.
MazeRequest request(MazeKind kind, std::uint64_t seed,
                    std::int32_t corridor = 1) {
  MazeRequest r;
  r.kind = kind;
  r.seed = seed;
  r.corridor = corridor;
  return r;
}

TEST(GenerateMaze, TheSameSeedGivesTheSameWorld) {
  for (MazeKind kind : ALL_KINDS) {
    for (std::int32_t corridor : {1, 3}) {
      // Two fresh runs are compared, so state carried over from one call to the next would show.
      // No expected map is stored, so a generator may change its worlds without failing here.
      EXPECT_EQ(maps::generate_maze(request(kind, 42, corridor)),
                maps::generate_maze(request(kind, 42, corridor)))
          << maps::maze_kind_name(kind) << " corridor " << corridor;
    }
  }
}

TEST(GenerateMaze, OtherSeedsGiveOtherWorlds) {
  for (MazeKind kind : ALL_KINDS) {
    EXPECT_NE(maps::generate_maze(request(kind, 1)),
              maps::generate_maze(request(kind, 2)))
        << maps::maze_kind_name(kind);
  }
}

TEST(GenerateMaze, EveryWorldKeepsTheRingWalledAndFitsTheArena) {
  for (MazeKind kind : ALL_KINDS) {
    const maps::GridMap maze = maps::generate_maze(request(kind, 5, 2));
    // The sizes are asserted first because the loops below read cells up to column 119 and row
    // 127.
    ASSERT_EQ(maze.width(), maps::ARENA_WIDTH);
    ASSERT_EQ(maze.height(), maps::ARENA_HEIGHT);
    for (std::int32_t x = 0; x < maps::ARENA_WIDTH; ++x) {
      EXPECT_TRUE(maze.is_wall(x, 0) && maze.is_wall(x, 127));
    }
    for (std::int32_t y = 0; y < maps::ARENA_HEIGHT; ++y) {
      EXPECT_TRUE(maze.is_wall(0, y) && maze.is_wall(119, y));
    }
  }
}

// A perfect maze of one-cell corridors is a tree: all free cells in one
// piece, and one pair of neighbours fewer than cells, so no loop.
TEST(GenerateMaze, APerfectMazeConnectsEveryFreeCellExactlyOnce) {
  for (std::uint64_t seed : {1u, 2u, 3u, 99u, 123456789u}) {
    const auto counted =
        free_cells(maps::generate_maze(request(MazeKind::perfect, seed)));
    // Without this floor of 4956 cells a nearly solid map would pass: a single free cell has one
    // region and 0 edges, which is also cells - 1.
    EXPECT_GT(counted.cells, 118 * 126 / 3) << "seed " << seed;
    EXPECT_EQ(counted.regions, 1) << "seed " << seed;
    // A connected set of n cells needs at least n - 1 pairs, and each further pair closes a loop.
    // An open 2 x 2 block has 4 cells and 4 pairs, so it would fail.
    EXPECT_EQ(counted.edges, counted.cells - 1) << "seed " << seed;
  }
}

// Divided down to single lattice cells, recursive division is a tree too.
TEST(GenerateMaze, RecursiveDivisionLeavesEveryRoomReachable) {
  for (std::uint64_t seed : {1u, 7u, 2024u}) {
    const auto one_wide =
        free_cells(maps::generate_maze(request(MazeKind::division, seed)));
    EXPECT_EQ(one_wide.regions, 1) << "seed " << seed;
    EXPECT_EQ(one_wide.edges, one_wide.cells - 1) << "seed " << seed;
    // Only the regions are checked for wider corridors: they contain open 2 x 2 blocks, whose
    // pairs of neighbours form loops, so the edge count no longer fits a tree.
    for (std::int32_t corridor : {2, 3, 5, 16}) {
      EXPECT_EQ(free_cells(maps::generate_maze(
                               request(MazeKind::division, seed, corridor)))
                    .regions,
                1)
          << "seed " << seed << " corridor " << corridor;
    }
  }
}

TEST(GenerateMaze, RoomsAndSpiralsAreInOnePiece) {
  for (MazeKind kind : {MazeKind::rooms, MazeKind::spiral, MazeKind::perfect}) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
      for (std::int32_t corridor : {1, 2, 4, 9}) {
        EXPECT_EQ(free_cells(maps::generate_maze(request(kind, seed, corridor)))
                      .regions,
                  1)
            << maps::maze_kind_name(kind) << " seed " << seed << " corridor "
            << corridor;
      }
    }
  }
}

TEST(GenerateMaze, ASpiralIsOneCorridorWithoutBranches) {
  // One cell wide and winding in: every free cell but its two ends has
  // exactly two free neighbours.
  for (std::uint64_t seed : {0u, 1u, 2u, 3u}) {
    const maps::GridMap maze =
        maps::generate_maze(request(MazeKind::spiral, seed));
    int ends = 0;
    // Only interior cells are visited, so the four neighbours read below lie at worst on the ring
    // and never outside the map.
    for (std::int32_t y = 1; y <= 126; ++y) {
      for (std::int32_t x = 1; x <= 118; ++x) {
        if (maze.is_wall(x, y)) continue;
        const int open = !maze.is_wall(x + 1, y) + !maze.is_wall(x - 1, y) +
                         !maze.is_wall(x, y + 1) + !maze.is_wall(x, y - 1);
        ASSERT_GE(open, 1) << x << "," << y;
        ASSERT_LE(open, 2) << x << "," << y;
        ends += open == 1;
      }
    }
    // A single path has two ends. A closed loop beside it would add none, so this count relies on
    // the one-region test above, which covers spirals of seeds 1 to 3 at this width.
    EXPECT_EQ(ends, 2) << "seed " << seed;
  }
}

TEST(GenerateMaze, BlocksReachTheirDensity) {
  for (std::int32_t percent : {1, 20, 50, 90}) {
    MazeRequest r = request(MazeKind::blocks, 3, 2);
    r.density_percent = percent;
    const maps::GridMap maze = maps::generate_maze(r);
    // Takes off the ring, 2 * (120 + 128) - 4 = 492 cells; the 4 is added back because each corner
    // belongs to two sides.
    const std::int32_t walls =
        maze.wall_count() - 2 * (maps::ARENA_WIDTH + maps::ARENA_HEIGHT) + 4;
    // Whole-number division rounds down: 20 percent of 14868 interior cells gives 2973, so the
    // count may run from 2973 to 2988.
    const std::int32_t wanted = 118 * 126 * percent / 100;
    EXPECT_GE(walls, wanted) << percent << "%";
    EXPECT_LT(walls, wanted + 4 * 4) << percent << "%: at most one block more";
  }
}

// A generated wall on an agent's start cell cannot be drawn; the script
// says so, cell by cell, and draws every other wall.
TEST(GenerateMaze, WallsOnAgentsStartCellsAreReportedNotLost) {
  const std::vector<maps::Cell> agents = maps::agent_start_cells();
  // With an empty list, the walled and reported cells would both be empty and the comparison below
  // would prove nothing.
  ASSERT_EQ(agents.size(), 100u);
  for (MazeKind kind : ALL_KINDS) {
    maps::MapScriptRequest drawing;
    drawing.target = maps::generate_maze(request(kind, 11));
    drawing.agents = agents;
    const maps::MapScript script = maps::make_map_script(drawing);
    std::vector<maps::Cell> walled;
    for (const maps::Cell& agent : agents) {
      if (drawing.target.is_wall(agent.x, agent.y)) walled.push_back(agent);
    }
    // A copy is sorted, since the comparison depends on order, while the script's own list keeps
    // its order for the text search below.
    std::vector<maps::Cell> reported = script.under_agents;
    const auto order = [](const maps::Cell& a, const maps::Cell& b) {
      return a.x != b.x ? a.x < b.x : a.y < b.y;
    };
    std::sort(walled.begin(), walled.end(), order);
    std::sort(reported.begin(), reported.end(), order);
    EXPECT_EQ(reported, walled) << maps::maze_kind_name(kind);
    // Each interior wall must be either drawn or reported, so a wall dropped silently makes the
    // sum too small.
    EXPECT_EQ(
        script.drawn + static_cast<std::int32_t>(walled.size()),
        static_cast<std::int32_t>(maps::interior_walls(drawing.target).size()))
        << maps::maze_kind_name(kind);
    if (!walled.empty()) {
      EXPECT_NE(script.text.find(maps::cell_list(script.under_agents)),
                std::string::npos)
          << "the script's comment lists them";
    }
  }
}

TEST(ParseMazeKind, EveryNameRoundTrips) {
  for (MazeKind kind : ALL_KINDS) {
    EXPECT_EQ(maps::parse_maze_kind(maps::maze_kind_name(kind)), kind);
  }
  EXPECT_FALSE(maps::parse_maze_kind("labyrinth"));
}

}  // namespace
