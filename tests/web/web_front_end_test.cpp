// The page's front end without a browser: the browser's turns are a fake
// host's sleeps, at which the test acts as the page would.
#include "frontends/web/web_front_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/dumps.h"
#include "frontends/headless/runner.h"
#include "frontends/web/world_feed.h"
#include "frontends/world/generators.h"
#include "pc/keyboard_bios.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "shell/world_state.h"

namespace {

using input::KeyModifiers;
using web::Activity;
using web::KeyUse;
using web::WebFrontEnd;

constexpr KeyModifiers NONE{};
constexpr KeyModifiers ALT{false, false, true, false, false};
constexpr KeyModifiers CTRL_ALT{false, true, true, false, false};

// What the browser does while the program sleeps: sleeps are counted, and
// the test's action runs at each.
std::function<void(int milliseconds)> on_sleep;
void fake_sleep(int milliseconds) {
  if (on_sleep) on_sleep(milliseconds);
}

// The canvas the tests use: 640 x 480, the picture filling it.
constexpr int CANVAS_WIDTH = 640;
constexpr int CANVAS_HEIGHT = 480;
int canvas_x(int screen_x) { return screen_x * 2 + 1; }
int canvas_y(int screen_y) { return (screen_y * 24 + 12) / 10; }

class WebFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::power_on();
    handrail::reset_program_globals();
    on_sleep = {};
    page.resize(CANVAS_WIDTH, CANVAS_HEIGHT, false);
  }
  void TearDown() override {
    pc::attach_front_end(nullptr);
    on_sleep = {};
  }

  void point(int x, int y, int buttons) {
    page.pointer(canvas_x(x), canvas_y(y), buttons);
  }
  std::string script() { return page.session_script(); }
  static int lines_starting(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(word, 0) == 0) ++count;
    }
    return count;
  }

  // Runs the program from power-on with the page's input; act(n) runs at
  // the front end's n-th sleep (1, 2, ...).
  void run_program(const std::function<void(int sleep)>& act) {
    int sleeps = 0;
    on_sleep = [&](int) { act(++sleeps); };
    page.begin_session(WebFrontEnd::Input::person);
    pc::attach_front_end(&page);
    handrail::main();
    pc::attach_front_end(nullptr);
    page.program_ended();
  }

  WebFrontEnd page{web::Host{fake_sleep}, 0};
};

std::string dumps() {
  std::ostringstream out;
  headless::print_agents(out);
  headless::print_screen(out);
  return out.str();
}

std::string replay(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(headless::run_script(in, "session", out, err), 0) << err.str();
  return out.str();
}

TEST_F(WebFrontEndTest, ControlKeysAreCarriedOutAndNeverTyped) {
  page.set_rate(300);
  page.begin_session(WebFrontEnd::Input::person);
  const struct {
    const char* code;
    KeyModifiers modifiers;
    KeyUse use;
    int rate_after;
  } keys[] = {
      {"Enter", ALT, KeyUse::full_screen, 300},
      {"KeyS", CTRL_ALT, KeyUse::screenshot, 300},
      {"KeyI", CTRL_ALT, KeyUse::inspector, 300},
      {"KeyL", CTRL_ALT, KeyUse::taken, 300},
      {"Minus", CTRL_ALT, KeyUse::taken, 150},
      {"Equal", CTRL_ALT, KeyUse::taken, 300},
      {"NumpadAdd", CTRL_ALT, KeyUse::taken, 600},
      {"NumpadSubtract", CTRL_ALT, KeyUse::taken, 300},
      {"ShiftLeft", NONE, KeyUse::browser, 300},
      {"MetaLeft", NONE, KeyUse::browser, 300},
  };
  for (const auto& key : keys) {
    EXPECT_EQ(page.key_down(key.code, key.modifiers, false), key.use)
        << key.code;
    EXPECT_EQ(page.rate(), key.rate_after) << key.code;
  }
  page.at_key_check();
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_EQ(lines_starting(script(), "key "), 0) << script();

  EXPECT_EQ(page.key_down("Space", NONE, false), KeyUse::taken);
  page.at_key_check();
  EXPECT_EQ(pc::keys_waiting(), 1);
  EXPECT_EQ(lines_starting(script(), "key 0x3920"), 1) << script();
}

TEST_F(WebFrontEndTest, PauseHoldsTheMachineAndTheKeyThatEndsItIsSwallowed) {
  page.begin_session(WebFrontEnd::Input::person);
  EXPECT_EQ(page.key_down("Pause", NONE, false), KeyUse::taken);
  EXPECT_EQ(page.activity(), Activity::paused);
  int waits = 0;
  on_sleep = [&](int milliseconds) {
    if (milliseconds == 0) return;  // the pace's turn for the browser
    ++waits;
    point(30, 30, 1);  // the machine's mouse stays while paused
    if (waits == 3) {
      EXPECT_EQ(page.key_down("KeyA", NONE, false), KeyUse::taken);
    }
  };
  page.at_key_check();
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(page.activity(), Activity::running);
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_EQ(lines_starting(script(), "key "), 0) << script();
  EXPECT_EQ(lines_starting(script(), "mouse "), 0) << script();
}

TEST_F(WebFrontEndTest, TheEndButtonEndsAPausedSession) {
  page.set_rate(100);
  int last_sleep = 0;
  run_program([&](int sleep) {
    last_sleep = sleep;
    if (sleep == 20) page.toggle_pause();
    if (sleep == 25) page.type(0x011B);     // End, while paused
    if (sleep == 1000) page.end_session();  // a way out if End failed
  });
  EXPECT_LT(last_sleep, 1000) << "End did not end the paused session";
  EXPECT_EQ(page.activity(), Activity::ended);
  EXPECT_EQ(lines_starting(script(), "key 0x011B"), 1) << script();
}

TEST_F(WebFrontEndTest, StepRunsOneMovementTickThenHaltsAgain) {
  page.begin_session(WebFrontEnd::Input::person);
  page.toggle_pause();
  int waits = 0;
  on_sleep = [&](int milliseconds) {
    if (milliseconds == 0) return;
    ++waits;
    page.toggle_pause();  // resume at the first wait
  };
  page.step();
  for (int pass = 0; pass < window::PASSES_PER_MOVEMENT_TICK; ++pass) {
    page.at_key_check();
  }
  EXPECT_EQ(waits, 0) << "the step's passes run without waiting";
  EXPECT_EQ(page.activity(), Activity::paused);
  page.at_key_check();
  EXPECT_EQ(waits, 1) << "the pass after the step waits";
}

TEST_F(WebFrontEndTest, ASessionTakenAtAnyMomentReplaysToTheWorldShown) {
  // At 100 passes a second every pass sleeps first: one action a pass.
  page.set_rate(100);
  std::string taken;
  std::string shown;
  std::int64_t checks_then = 0;
  run_program([&](int sleep) {
    if (sleep == 5) point(30, 30, 1);
    if (sleep > 5 && sleep <= 35) point(25 + sleep, 30, 1);
    if (sleep == 36) point(60, 30, 0);
    if (sleep == 40) page.key_down("Space", NONE, false);
    if (sleep == 45) point(20, 100, 1);
    if (sleep == 60) point(20, 100, 0);
    if (sleep == 200) {  // the page's Download, the world on show
      taken = script();
      shown = dumps();
      checks_then = pc::key_checks_answered();
    }
    if (sleep == 300) page.end_session();  // the End button
  });
  const std::string final_world = dumps();
  const std::int64_t checks = pc::key_checks_answered();
  const std::string whole = script();
  ASSERT_FALSE(taken.empty());

  // The copy runs to the check the program waited at, and shows its world.
  const std::string mid = replay(taken + "agents\nscreen\n");
  EXPECT_EQ(mid.substr(0, shown.size()), shown);
  EXPECT_NE(mid.find("passes=" + std::to_string(checks_then + 1)),
            std::string::npos)
      << mid.substr(shown.size());

  // The whole session, as --record writes it, replays to the same end.
  const std::string end = replay(whole);
  EXPECT_EQ(dumps(), final_world);
  EXPECT_NE(end.find("video=03"), std::string::npos) << end;
  EXPECT_NE(end.find("passes=" + std::to_string(checks)), std::string::npos)
      << end;
  EXPECT_EQ(lines_starting(whole, "key 0x011B"), 1) << "End typed Esc";
}

TEST_F(WebFrontEndTest, ReportsOfOneTurnReachThePassesOneAPass) {
  page.set_rate(300);
  run_program([&](int sleep) {
    if (sleep == 10) {  // five reports in one turn of the browser
      for (int x = 40; x <= 44; ++x) point(x, 50, 1);
    }
    if (sleep == 20) point(44, 50, 0);
    if (sleep == 30) page.end_session();
  });
  const std::string whole = script();
  EXPECT_NE(whole.find("mouse 40 50 1\npasses 1\nmouse 41 50 1\npasses 1\n"
                       "mouse 42 50 1\npasses 1\nmouse 43 50 1\npasses 1\n"
                       "mouse 44 50 1\n"),
            std::string::npos)
      << whole;
}

maps::GridMap rooms_maze() {
  world::MazeRequest request;
  request.kind = world::MazeKind::rooms;
  request.seed = 7;
  return world::generate_maze(request);
}

// The World menu's drawing is the person's input like any other: the
// session's copy draws it again, and the screen it replays to is the one
// the page showed.
TEST_F(WebFrontEndTest, AWorldDrawnFromTheMenuIsInTheSessionAndReplays) {
  page.set_rate(100);
  const maps::GridMap maze = rooms_maze();
  std::string why = "not asked";
  bool asked = false;
  std::string taken;
  std::string shown;
  maps::GridMap walls;
  run_program([&](int sleep) {
    if (!asked && page.mode() == inspector::Mode::edit) {
      asked = true;
      if (page.draw_world(maze, why)) why.clear();
    }
    if (asked && taken.empty() && !page.drawing_world()) {
      taken = script();  // the page's Download
      shown = web::screen_cells();
      walls = web::walls_now();
      page.end_session();
    }
    if (sleep == 100'000) page.end_session();  // a way out if it never drew
  });
  ASSERT_EQ(why, "");
  ASSERT_FALSE(taken.empty());
  maps::GridMap expected = maze;
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    expected.set_wall(handrail::agents[id].x, handrail::agents[id].y, false);
  }
  EXPECT_EQ(walls, expected) << "the screen shows the map's walls";

  replay(taken);
  EXPECT_EQ(web::screen_cells(), shown) << taken.substr(0, 2000);
  EXPECT_EQ(web::walls_now(), walls);
}

TEST_F(WebFrontEndTest, EndStopsAWorldBeingDrawn) {
  page.set_rate(100);
  bool asked = false;
  int last_sleep = 0;
  run_program([&](int sleep) {
    last_sleep = sleep;
    if (!asked && page.mode() == inspector::Mode::edit) {
      std::string why;
      asked = page.draw_world(rooms_maze(), why);
      page.end_session();  // the End button, the drawing just begun
    }
    if (sleep == 100'000) page.end_session();
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(page.activity(), Activity::ended);
  EXPECT_LT(last_sleep, 100'000) << "End waited for the drawing";
  EXPECT_EQ(lines_starting(script(), "key 0x011B"), 1) << script();
}

TEST_F(WebFrontEndTest, WorldsAreRefusedWhileAScriptPlaysAndAfterTheEnd) {
  std::string why;
  page.begin_session(WebFrontEnd::Input::script);
  EXPECT_FALSE(page.draw_world(rooms_maze(), why));
  EXPECT_EQ(why, "a session is playing; worlds are drawn in your own");
  page.program_ended();
  EXPECT_FALSE(page.draw_world(rooms_maze(), why));
  EXPECT_EQ(why, "the program has ended");
  EXPECT_FALSE(page.drawing_world());
}

}  // namespace
