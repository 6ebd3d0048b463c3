// The page's front end without a browser: the browser's turns are a fake
// host's sleeps, at which the test acts as the page would.
#include "frontends/web/web_front_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/web/map_feed.h"
#include "frontends/web/person_session.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "tools/maps/generators.h"
#include "tools/replay/dumps.h"
#include "tools/replay/runner.h"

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
  // Simulation mode, and everyone sent along row 5 with the button held:
  // the agents walk all through what follows.
  void send_agents_along_row(int sleep) {
    if (sleep == 5) page.key_down("Space", NONE, false);
    if (sleep > 10 && sleep <= 30) point(sleep - 5, 5, 1);
    if (sleep == 31) point(25, 5, 0);
  }
  static int lines_starting(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(word, 0) == 0) ++count;
    }
    return count;
  }

  // Runs the program from power-on with the page's input, as the page
  // does, going back in time included; act(n) runs at the front end's n-th
  // sleep (1, 2, ...).
  void run_program(const std::function<void(int sleep)>& act) {
    int sleeps = 0;
    on_sleep = [&](int) { act(++sleeps); };
    web::run_person_session(page);
  }

  WebFrontEnd page{web::Host{fake_sleep}, 0};
};

std::string dumps() {
  std::ostringstream out;
  replay::print_agents(out);
  replay::print_screen(out);
  return out.str();
}

std::string replay(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(replay::run_script(in, "session", out, err), 0) << err.str();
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

TEST_F(WebFrontEndTest, AwayFromTheScreenOnlyTheControlsAreTaken) {
  page.set_rate(300);
  page.begin_session(WebFrontEnd::Input::person);
  // Space and Enter press a focused button; Tab moves the focus.
  for (const char* code : {"Space", "Enter", "Tab", "KeyA", "Escape"}) {
    EXPECT_EQ(page.key_down(code, NONE, false, false), KeyUse::browser) << code;
  }
  EXPECT_EQ(page.key_down("Minus", CTRL_ALT, false, false), KeyUse::taken);
  EXPECT_EQ(page.rate(), 150);
  // The mouse keys are the screen's: off it the arrows move a slider.
  EXPECT_EQ(page.key_down("ArrowLeft", CTRL_ALT, false, false),
            KeyUse::browser);
  EXPECT_EQ(page.key_down("Space", CTRL_ALT, false, false), KeyUse::browser);
  EXPECT_EQ(page.key_down("Pause", NONE, false, false), KeyUse::taken);
  EXPECT_EQ(page.activity(), Activity::paused);
  // Paused, a key away from the screen presses its control: no resuming.
  EXPECT_EQ(page.key_down("Space", NONE, false, false), KeyUse::browser);
  EXPECT_EQ(page.activity(), Activity::paused);
  page.toggle_pause();
  page.at_key_check();
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_EQ(lines_starting(script(), "key "), 0) << script();
  EXPECT_EQ(lines_starting(script(), "mouse "), 0) << script();
  // Its header says where it was recorded.
  EXPECT_EQ(script().rfind("# handrail session recorded in the page\n", 0), 0u)
      << script();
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
  for (int pass = 0; pass < harness::TICK_DIVIDER; ++pass) {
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

std::vector<replay::Command> commands_of(const std::string& text) {
  std::istringstream in(text);
  return replay::read_script(in).commands;
}

// A wall of three cells, then simulation mode: the person takes over there.
constexpr const char* LEAD_IN =
    "mouse 10 10 1\npasses 1\nmouse 11 10 1\npasses 1\nmouse 12 10 1\n"
    "passes 1\nmouse 12 10 0\npasses 1\nkey 0x3920\npasses 10\nscreen\n";

TEST_F(WebFrontEndTest, AScriptLeadsInAndThePersonTakesOverInItsMode) {
  page.set_rate(100);  // every pass sleeps first: one action a pass
  int sleeps = 0;
  bool led_in_at_3 = false;
  inspector::Mode mode_taken_over{};
  on_sleep = [&](int) {
    ++sleeps;
    if (sleeps == 3) {
      led_in_at_3 = page.leading_in() && page.script_plays();
      // The person's key and pointer wait for the script: neither counts.
      EXPECT_EQ(page.key_down("KeyA", NONE, false), KeyUse::taken);
      point(60, 60, 1);
      std::string why;
      EXPECT_FALSE(page.draw_world(web::walls_now(), why));
      EXPECT_EQ(why.rfind("not while the script plays", 0), 0u) << why;
    }
    if (sleeps == 30) {
      EXPECT_FALSE(page.leading_in());
      mode_taken_over = page.mode();
      point(40, 40, 1);  // simulation mode: everyone sent there
    }
    if (sleeps == 60) point(40, 40, 0);
    if (sleeps == 150) page.end_session();
  };
  web::run_person_session(page, commands_of(LEAD_IN));
  EXPECT_TRUE(led_in_at_3);
  EXPECT_EQ(mode_taken_over, inspector::Mode::simulation);
  const std::string whole = script();
  EXPECT_EQ(lines_starting(whole, "key 0x3920"), 1) << whole;
  EXPECT_EQ(lines_starting(whole, "key 0x1E61"), 0) << "swallowed: " << whole;
  EXPECT_EQ(lines_starting(whole, "mouse 60 60"), 0) << whole;
  EXPECT_EQ(lines_starting(whole, "mouse 10 10 1"), 1) << whole;
  EXPECT_EQ(lines_starting(whole, "mouse 40 40 1"), 1) << whole;
  EXPECT_EQ(handrail::occupancy_grid[11][10], harness::WALL_CELL);
  // The script's input and the person's, one session: replayed, the same.
  const std::string final_world = dumps();
  replay(whole);
  EXPECT_EQ(dumps(), final_world);
}

TEST_F(WebFrontEndTest, EscDuringALeadInTakesOverAtOnce) {
  page.set_rate(100);
  int sleeps = 0;
  bool running_after_escape = false;
  on_sleep = [&](int) {
    ++sleeps;
    if (sleeps == 3) page.key_down("Escape", NONE, false);
    if (sleeps == 10) {
      running_after_escape =
          !page.leading_in() && page.activity() == Activity::running;
    }
    if (sleeps == 40) page.end_session();
  };
  web::run_person_session(page, commands_of(LEAD_IN));
  EXPECT_TRUE(running_after_escape);
  const std::string whole = script();
  EXPECT_EQ(lines_starting(whole, "mouse 10 10 1"), 1) << whole;
  EXPECT_EQ(lines_starting(whole, "mouse 12 10 1"), 0) << whole;
  EXPECT_EQ(lines_starting(whole, "key 0x3920"), 0) << whole;
  EXPECT_EQ(lines_starting(whole, "key 0x011B"), 1) << "End's Esc: " << whole;
}

// Walls in row y from x0 to x1 (the agents' cells aside), as the screen
// shows them.
int walls_in_row(int y, int x0, int x1) {
  int walls = 0;
  for (int x = x0; x <= x1; ++x) {
    if (handrail::occupancy_grid[x][y] == harness::WALL_CELL) ++walls;
  }
  return walls;
}

TEST_F(WebFrontEndTest, UndoTakesBackTheLastStrokeExactlyAndClearErasesAll) {
  page.set_rate(100);
  int walls_after_undo[2] = {-1, -1};
  int notices_before = 0;
  run_program([&](int sleep) {
    // Two strokes along rows 20 and 40, in edit mode.
    if (sleep >= 5 && sleep <= 25) point(sleep + 5, 20, 1);
    if (sleep == 26) point(30, 20, 0);
    if (sleep >= 30 && sleep <= 50) point(sleep - 20, 40, 1);
    if (sleep == 51) point(30, 40, 0);
    if (sleep == 60) page.undo();
    if (sleep == 80) {  // the first stroke is all that is left
      walls_after_undo[0] = walls_in_row(20, 10, 30);
      walls_after_undo[1] = walls_in_row(40, 10, 30);
      page.undo();
    }
    if (sleep == 100) {
      notices_before = page.notices();
      page.undo();  // nothing left to undo
    }
    if (sleep == 110) {
      EXPECT_EQ(page.notices(), notices_before + 1);
      EXPECT_EQ(page.notice(), "nothing to undo in this visit to edit mode");
      point(50, 60, 1);  // a stroke to clear
    }
    if (sleep == 120) point(60, 60, 1);
    if (sleep == 130) point(60, 60, 0);
    if (sleep == 140) page.clear_walls();
    if (sleep == 400) page.end_session();
  });
  EXPECT_GT(walls_after_undo[0], 15);
  EXPECT_EQ(walls_after_undo[1], 0);
  // Cleared: no wall at all, and the session replays to the same world.
  int walls = 0;
  for (int x = 0; x < harness::ARENA_WIDTH; ++x) {
    for (int y = 0; y < harness::ARENA_HEIGHT; ++y) {
      if (handrail::occupancy_grid[x][y] == harness::WALL_CELL) ++walls;
    }
  }
  EXPECT_EQ(walls, 0);
  const std::string final_world = dumps();
  const std::string whole = script();
  EXPECT_EQ(lines_starting(whole, "mouse 30 40 1"), 0) << "undone: " << whole;
  replay(whole);
  EXPECT_EQ(dumps(), final_world);
}

TEST_F(WebFrontEndTest, UndoAndClearAreRefusedOutsideEditMode) {
  page.set_rate(100);
  std::string said[2];
  run_program([&](int sleep) {
    if (sleep == 5) page.key_down("Space", NONE, false);
    if (sleep == 10) {
      page.undo();
      said[0] = page.notice();
      page.clear_walls();
      said[1] = page.notice();
    }
    if (sleep == 20) page.end_session();
  });
  EXPECT_EQ(said[0], "undo works in edit mode, on your own strokes");
  EXPECT_EQ(said[1], "Clear walls works in edit mode, in your own session");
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

// The world shown and the tick it stands at.
struct Moment {
  std::string world;
  int tick;
};

// Paused, each step back shows the world of the tick before; stepping on
// again shows each world stepped back from. Going on from there drops what
// followed, and the session then replays to the world the page shows.
TEST_F(WebFrontEndTest, BackInTimeAndOnAgainAndTheSessionGoesOnFromThere) {
  page.set_rate(100);
  std::vector<Moment> back;  // back[i]: after i + 1 steps back
  std::vector<Moment> on;    // on[i]: after i + 1 steps on
  const auto now = [&] { return Moment{dumps(), page.tick()}; };
  // What each pause keeps of the world, then does.
  enum class Keep { nothing, back, on };
  const struct {
    Keep keep;
    void (WebFrontEnd::*then)();
  } when_paused[] = {
      {Keep::nothing, &WebFrontEnd::back},
      {Keep::back, &WebFrontEnd::back},
      {Keep::back, &WebFrontEnd::back},
      {Keep::back, &WebFrontEnd::step},
      {Keep::on, &WebFrontEnd::step},
      {Keep::on, &WebFrontEnd::toggle_pause},  // goes on
  };
  const std::size_t actions = std::size(when_paused);
  std::size_t done = 0;
  int went_on = 0;
  std::string taken;
  std::string shown;
  run_program([&](int sleep) {
    send_agents_along_row(sleep);
    // A goal of the session stepped back from, dropped by going on.
    if (sleep == 146) point(100, 100, 1);
    if (sleep == 147) point(100, 100, 0);
    if (sleep == 150) page.toggle_pause();
    if (done < actions && page.activity() == Activity::paused) {
      const auto& action = when_paused[done++];
      if (action.keep == Keep::back) back.push_back(now());
      if (action.keep == Keep::on) on.push_back(now());
      (page.*action.then)();
      if (done == actions) went_on = sleep;
    }
    if (went_on == 0) return;
    if (sleep == went_on + 5) point(30, 100, 1);
    if (sleep == went_on + 10) point(30, 100, 0);
    if (sleep == went_on + 100) {  // the page's Download
      taken = script();
      shown = dumps();
      page.end_session();
    }
    if (sleep == 100'000) page.end_session();  // a way out
  });
  ASSERT_EQ(back.size(), 3u);
  ASSERT_EQ(on.size(), 2u);
  EXPECT_EQ(back[1].tick, back[0].tick - 1);
  EXPECT_EQ(back[2].tick, back[1].tick - 1);
  EXPECT_NE(back[2].world, back[0].world) << "the agents should have moved";
  EXPECT_EQ(on[0].tick, back[1].tick);
  EXPECT_EQ(on[0].world, back[1].world);
  EXPECT_EQ(on[1].tick, back[0].tick);
  EXPECT_EQ(on[1].world, back[0].world);

  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.find("mouse 100 100 1"), std::string::npos)
      << "what followed the step back is no longer so";
  EXPECT_EQ(lines_starting(taken, "key 0x011B"), 0)
      << "leaving the program to go back is no keystroke of the session";
  const std::string replayed = replay(taken + "agents\nscreen\n");
  EXPECT_EQ(replayed.substr(0, shown.size()), shown);
}

// The slider: to any tick the session has had, back or ahead of the one
// shown, each time the world the session had at that tick.
TEST_F(WebFrontEndTest, GoingToATickShowsTheWorldOfThatTick) {
  page.set_rate(100);
  std::vector<std::string> at_tick(1);  // at_tick[n]: when tick n was seen
  const std::vector<int> asked = {4, 9, 2, 12};
  std::vector<Moment> reached;
  run_program([&](int sleep) {
    send_agents_along_row(sleep);
    if (!page.going_back() && reached.empty() &&
        page.tick() == static_cast<int>(at_tick.size())) {
      at_tick.push_back(dumps());
    }
    if (sleep == 150) page.toggle_pause();
    if (sleep > 150 && page.activity() == Activity::paused) {
      if (sleep > 151) reached.push_back({dumps(), page.tick()});
      if (reached.size() < asked.size()) {
        page.go_to_tick(asked[reached.size()]);
      } else {
        page.end_session();
      }
    }
    if (sleep == 100'000) page.end_session();  // a way out
  });
  ASSERT_EQ(reached.size(), asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    ASSERT_LT(static_cast<std::size_t>(asked[i]), at_tick.size());
    EXPECT_EQ(reached[i].tick, asked[i]);
    EXPECT_EQ(reached[i].world, at_tick[static_cast<std::size_t>(asked[i])])
        << "tick " << asked[i];
  }
}

// One step back lands on the tick before the one on show from every point
// of a tick: paused on each of its five passes, and after a Step. The
// world then is the one the session had at that tick.
TEST_F(WebFrontEndTest, OneStepBackFromAnyPassIsTheTickBefore) {
  for (int paused_at = 150; paused_at <= 155; ++paused_at) {
    const bool step_first = paused_at == 155;
    SCOPED_TRACE(step_first ? "after a Step"
                            : "paused at sleep " + std::to_string(paused_at));
    pc::power_on();
    handrail::reset_program_globals();
    WebFrontEnd front_end{web::Host{fake_sleep}, 0};
    front_end.resize(CANVAS_WIDTH, CANVAS_HEIGHT, false);
    front_end.set_rate(100);
    std::vector<std::string> at_tick(1);  // at_tick[n]: when tick n was seen
    int shown = -1;                       // the tick on show when pressed
    std::optional<Moment> landed;
    bool stepped = false;
    int sleeps = 0;
    on_sleep = [&](int) {
      const int sleep = ++sleeps;
      if (sleep == 5) front_end.key_down("Space", NONE, false);
      const auto point_at = [&](int x, int buttons) {
        front_end.pointer(canvas_x(x), canvas_y(5), buttons);
      };
      if (sleep > 10 && sleep <= 30) point_at(sleep - 5, 1);
      if (sleep == 31) point_at(25, 0);
      if (shown < 0 && !front_end.going_back() &&
          front_end.tick() == static_cast<int>(at_tick.size())) {
        at_tick.push_back(dumps());
      }
      if (sleep == paused_at - (step_first ? 5 : 0)) front_end.toggle_pause();
      if (front_end.activity() != Activity::paused) return;
      if (step_first && !stepped) {
        stepped = true;
        front_end.step();
      } else if (shown < 0) {
        shown = front_end.tick();
        front_end.back();
      } else if (!landed && !front_end.going_back()) {
        landed = Moment{dumps(), front_end.tick()};
        front_end.end_session();
      }
      if (sleep == 100'000) front_end.end_session();  // a way out
    };
    web::run_person_session(front_end);
    on_sleep = {};
    pc::attach_front_end(nullptr);
    ASSERT_GT(shown, 1);
    ASSERT_TRUE(landed.has_value());
    EXPECT_EQ(landed->tick, shown - 1);
    ASSERT_LT(static_cast<std::size_t>(shown - 1), at_tick.size());
    EXPECT_TRUE(landed->world == at_tick[static_cast<std::size_t>(shown - 1)])
        << "the world is not the one of tick " << shown - 1;
  }
}

maps::GridMap rooms_maze() {
  maps::MazeRequest request;
  request.kind = maps::MazeKind::rooms;
  request.seed = 7;
  return maps::generate_maze(request);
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
  EXPECT_EQ(why,
            "not while a session plays: the World menu draws into your own "
            "session (Start again, or Load with \"take over\")");
  page.program_ended();
  EXPECT_FALSE(page.draw_world(rooms_maze(), why));
  EXPECT_EQ(why, "the program has ended");
  EXPECT_FALSE(page.drawing_world());
}

}  // namespace
