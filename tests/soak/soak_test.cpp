// The soak's own parts: the watch follows the mode loop and counts ticks as
// the program runs them, the generator's plan agrees with the program, and a
// broken world does not go unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "devices/screen.h"
#include "pc/interrupts.h"
#include "pc/registers.h"
#include "shell/world_state.h"
#include "soak/session_generator.h"
#include "soak/session_watch.h"
#include "tools/replay/runner.h"

namespace {

struct Watched {
  int status = 0;
  soak::SessionWatch watch;
  std::string broken;  // what the watch reported, or ""
};

// Runs script with the watch, and before it at check `at` the damage.
Watched watch_run(const std::string& script, std::int64_t at = 0,
                  const std::function<void()>& damage = {}) {
  Watched result;
  std::istringstream in(script);
  std::ostringstream out, err;
  std::int64_t check = 0;
  try {
    result.status = replay::run_script(in, "s.txt", out, err, [&] {
      if (++check == at) damage();
      result.watch.at_check();
    });
  } catch (const soak::InvariantBroken& broken) {
    result.broken = broken.what();
  }
  return result;
}

TEST(SoakWatch, CountsTicksAndModeSwitchesAsTheProgramRunsThem) {
  struct Case {
    const char* script;
    std::int64_t ticks;
    std::int64_t switches;
  };
  const std::vector<Case> cases = {
      {"passes 100\n", 0, 0},
      // Check 1 takes the key; passes 1..10 of simulation mode follow, with
      // ticks at the fifth and the tenth.
      {"key 0x3920\npasses 11\n", 2, 1},
      {"key 0x3920\npasses 10\n", 1, 1},
      // A zero-code entry is skipped and switches nothing.
      {"key 0\nkey 0x3920\npasses 7\n", 1, 1},
      // Typed ahead: one key a pass, back in edit mode after two.
      {"key 0x3920\nkey 0x1A1B\npasses 50\n", 0, 2},
      {"key 0x3920\nkey 0x1A1B\nkey 0x1C0D\npasses 53\n", 10, 3},
      // Holding the left button does not change the pace.
      {"key 0x3920\npasses 1\nmouse 20 20 1\npasses 25\n", 5, 1},
  };
  for (const Case& c : cases) {
    const Watched run = watch_run(c.script);
    EXPECT_EQ(run.status, 0) << c.script;
    EXPECT_EQ(run.broken, "") << c.script;
    EXPECT_EQ(run.watch.ticks(), c.ticks) << c.script;
    EXPECT_EQ(run.watch.mode_switches(), c.switches) << c.script;
  }
}

TEST(SoakWatch, NoticesABrokenWorld) {
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  using namespace handrail;
  const std::vector<Case> cases = {
      {"a pixel outside the arena", [] { put_pixel(200, 100, COLOUR_WALL); }},
      {"a wall on the border ring", [] { occupancy_grid[0][50] = WALL_CELL; }},
      {"an id in a second cell",
       [] {
         occupancy_grid[110][120] = occupancy_grid[agents[7].x][agents[7].y];
       }},
      {"an agent whose cell forgot it",
       [] { occupancy_grid[agents[9].x][agents[9].y] = 0; }},
      {"the cursor hidden",
       [] {
         pc::Registers regs{};
         regs.ax = 2;
         pc::int33(regs);
       }},
  };
  // Simulation mode from check 2 on; the damage comes at check 40.
  for (const Case& c : cases) {
    const Watched run = watch_run("key 0x3920\npasses 100\n", 40, c.damage);
    EXPECT_NE(run.broken, "") << c.name;
  }
}

TEST(SoakGenerator, PlansTheTicksThatRunAndRepeatsItself) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const soak::GeneratedSession session = soak::generate_session(seed, 1500);
    EXPECT_GE(session.ticks, 1500);
    EXPECT_EQ(soak::generate_session(seed, 1500).script, session.script);
    const Watched run = watch_run(session.script);
    EXPECT_EQ(run.status, 0) << "seed " << seed;
    EXPECT_EQ(run.broken, "") << "seed " << seed;
    EXPECT_EQ(run.watch.ticks(), session.ticks) << "seed " << seed;
  }
}

}  // namespace
