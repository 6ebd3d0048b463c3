// The page's drawing of worlds into the running program, on the host: the
// same code the page runs, driven by a test in the front end's seat.
#include "frontends/web/map_feed.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frontends/inspector/session_tracker.h"
#include "pc/front_end.h"
#include "shell/world_state.h"
#include "support/program_runner.h"
#include "tools/maps/generators.h"

namespace {

constexpr std::uint16_t SPACE = 0x3920;

maps::GridMap maze(maps::MazeKind kind, std::uint64_t seed) {
  maps::MazeRequest request;
  request.kind = kind;
  request.seed = seed;
  return maps::generate_maze(request);
}

// The map's walls, but for the cells the agents stand on now.
maps::GridMap map_without_agents(maps::GridMap map) {
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    map.set_wall(handrail::agents[id].x, handrail::agents[id].y, false);
  }
  return map;
}

// A session: keys typed at chosen checks and worlds started at others, as
// the page does between checks; Esc once the last world is drawn.
struct Session {
  std::map<std::int64_t, std::uint16_t> keys;
  std::map<std::int64_t, maps::GridMap> worlds;
  std::vector<std::string> refusals;  // why a start was refused, in order
  std::vector<maps::GridMap> after;   // the walls each time a drawing ended
  std::vector<std::string> screens;   // and the screen's arena then

  void run() {
    input::MachineInput machine(nullptr);
    web::WorldFeed feed;
    inspector::SessionTracker tracker;  // the front end's, in its seat
    bool was_drawing = false;
    const std::int64_t last_start = worlds.empty() ? 0 : worlds.rbegin()->first;
    test_support::run_program([&](std::int64_t check) {
      tracker.at_check();
      if (auto world = worlds.find(check); world != worlds.end()) {
        std::string why;
        if (!feed.start(world->second, tracker.mode(), why))
          refusals.push_back(why);
      }
      if (feed.feed(check, machine)) {
        was_drawing = true;
        return;
      }
      if (was_drawing) {  // the last drawn cell's pass has run
        after.push_back(web::walls_now());
        screens.push_back(web::screen_cells());
        was_drawing = false;
      }
      if (auto key = keys.find(check); key != keys.end()) {
        machine.key(check, key->second);
      }
      if (check > last_start) machine.key(check, pc::KEY_ESCAPE);
    });
  }
};

TEST(WorldFeed, DrawsAMapIntoTheProgramInEditMode) {
  Session session;
  session.worlds.emplace(5, maze(maps::MazeKind::rooms, 3));
  session.run();
  ASSERT_EQ(session.after.size(), 1u);
  EXPECT_TRUE(session.refusals.empty());
  EXPECT_EQ(session.after[0],
            map_without_agents(maze(maps::MazeKind::rooms, 3)));
}

TEST(WorldFeed, SwitchesToEditModeFirstFromSimulationMode) {
  Session session;
  session.keys.emplace(3, SPACE);  // simulation mode from check 4
  session.worlds.emplace(10, maze(maps::MazeKind::spiral, 1));
  session.run();
  ASSERT_EQ(session.after.size(), 1u);
  EXPECT_EQ(session.after[0],
            map_without_agents(maze(maps::MazeKind::spiral, 1)));
}

TEST(WorldFeed, ErasesTheWallsTheNextMapHasNot) {
  Session session;
  session.worlds.emplace(5, maze(maps::MazeKind::perfect, 1));
  session.worlds.emplace(30'000, maze(maps::MazeKind::blocks, 2));
  session.run();
  ASSERT_EQ(session.after.size(), 2u);
  EXPECT_EQ(session.after[1],
            map_without_agents(maze(maps::MazeKind::blocks, 2)));
}

TEST(WorldFeed, RefusesAWorldWhileOneIsDrawn) {
  Session session;
  session.worlds.emplace(1, maze(maps::MazeKind::division, 4));  // 1st pass
  session.worlds.emplace(6, maze(maps::MazeKind::rooms, 5));
  session.run();
  EXPECT_EQ(session.refusals,
            (std::vector<std::string>{"a world is being drawn already"}));
  ASSERT_EQ(session.after.size(), 1u);
  EXPECT_EQ(session.after[0],
            map_without_agents(maze(maps::MazeKind::division, 4)));
}

TEST(WorldFeed, RefusesAWorldBeforeTheProgramHasRun) {
  web::WorldFeed feed;
  const inspector::SessionTracker tracker;  // it has seen no check
  std::string why;
  EXPECT_FALSE(
      feed.start(maze(maps::MazeKind::perfect, 1), tracker.mode(), why));
  EXPECT_EQ(why, "the program has not started yet");
  EXPECT_FALSE(feed.drawing());
}

TEST(WorldFeed, TheScreenShowsTheWallsItDrew) {
  Session session;
  session.worlds.emplace(5, maze(maps::MazeKind::rooms, 8));
  session.run();
  ASSERT_EQ(session.screens.size(), 1u);
  const std::string& screen = session.screens[0];
  const maps::GridMap& walls = session.after[0];
  int agents = 0;
  for (std::int32_t y = 0; y < handrail::ARENA_HEIGHT; ++y) {
    for (std::int32_t x = 0; x < handrail::ARENA_WIDTH; ++x) {
      const char shown =
          screen[static_cast<std::size_t>(y * (handrail::ARENA_WIDTH + 1) + x)];
      agents += shown == 'A';
      if (shown != 'A') {
        ASSERT_EQ(shown == '@', walls.is_wall(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(agents, handrail::AGENT_COUNT);
}

}  // namespace
