// The real window under Xvfb: a person's session driven with xdotool,
// recorded, screenshotted, closed, and replayed headless to the same screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pc/front_end.h"
#include "support/headless_replay.h"
#include "support/shell_command.h"
#include "support/window_screenshot.h"
#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/x_client.h"
#include "support/xvfb_display.h"
#include "tools/maps/generators.h"
#include "tools/maps/map_file.h"
#include "tools/maps/map_writer.h"
#include "tools/maps/program_run.h"

namespace {

using namespace std::chrono_literals;
using test_support::lines_of;
using test_support::WindowSession;
using test_support::XvfbDisplay;

constexpr int SCALE = 2;  // a 640 x 480 window: 2 across, 2.4 down per pixel
constexpr int WINDOW_WIDTH = 320 * SCALE;
constexpr int WINDOW_HEIGHT = 240 * SCALE;
constexpr int ARENA_WIDTH = 120;
constexpr int ARENA_HEIGHT = 128;
constexpr int COLOUR_WALL = 3;
constexpr int COLOUR_AGENT = 4;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-xvfb-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

int window_x(int x) { return test_support::window_x(x, SCALE); }
int window_y(int y) { return test_support::window_y(y, SCALE); }

struct Screenshot {
  std::vector<unsigned char> rgb;  // WINDOW_WIDTH x WINDOW_HEIGHT
  const unsigned char* at(int screen_x, int screen_y) const {
    return &rgb[(window_y(screen_y) * WINDOW_WIDTH + window_x(screen_x)) * 3];
  }
};

// Sets the window's picture of the arena against a headless screen dump
// (lines[1..200]) with the pointer at pointer_x, pointer_y, whose cursor
// the dump leaves out. Reports the first few pixels that differ; returns
// how many did, and counts the agents' pixels seen in agents.
int arena_mismatches(const std::vector<std::string>& lines,
                     const Screenshot& shot, int pointer_x, int pointer_y,
                     int& agents) {
  const auto& palette = pc::default_palette();
  int mismatches = 0;
  agents = 0;
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      const bool under_cursor = x >= pointer_x && x < pointer_x + 16 &&
                                y >= pointer_y && y < pointer_y + 16;
      if (under_cursor) continue;
      const char c = lines[1 + y][x];
      EXPECT_NE(c, '+') << "the arena uses the first 16 colours";
      const int index = c <= '9' ? c - '0' : c - 'a' + 10;
      const unsigned char* p = shot.at(x, y);
      const pc::Rgb6 want = palette[index & 15];
      if (p[0] != pc::to_8_bit(want.r) || p[1] != pc::to_8_bit(want.g) ||
          p[2] != pc::to_8_bit(want.b)) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": dump " << c
                        << ", window " << int(p[0]) << "," << int(p[1]) << ","
                        << int(p[2]);
        }
      }
      agents += index == COLOUR_AGENT;
    }
  }
  return mismatches;
}

// A recording replayed headless with the screen and the status dumped just
// before the batch in which the closing typed Esc: the world as the paused
// window showed it, and where the pointer was (the dump leaves its cursor
// out). No lines, with the failure reported, when that cannot be had.
struct PausedWorld {
  std::vector<std::string> lines;
  int pointer_x = -1;
  int pointer_y = -1;
};
PausedWorld replay_to_the_closing(std::string script) {
  PausedWorld world;
  const std::size_t escape = script.rfind("key 0x011B");
  if (escape == std::string::npos) {
    ADD_FAILURE() << "no Esc in the recording:\n" << script;
    return world;
  }
  script.insert(escape, "screen\nstatus\n");
  test_support::Replay dumped = test_support::replay_headless(script);
  if (dumped.status != 0 || dumped.out.size() < 203 ||
      dumped.out[0] != "screen" ||
      std::sscanf(dumped.out[201].c_str(),
                  "status video=13 cursor=0 pointer=%d,%d", &world.pointer_x,
                  &world.pointer_y) != 2) {
    ADD_FAILURE() << "the replay gave no screen and status: " << dumped.err;
    return world;
  }
  world.lines = std::move(dumped.out);
  return world;
}

// The recording replayed to the closing shows the paused window's arena,
// pixel for pixel, with the agents on it. The replay's dump lines, or none
// (the failure reported) when there was no replay.
std::vector<std::string> replay_shows_the_window(const std::string& script,
                                                 const Screenshot& shot) {
  PausedWorld world = replay_to_the_closing(script);
  if (world.lines.empty()) return {};
  int agents_seen = 0;
  EXPECT_EQ(arena_mismatches(world.lines, shot, world.pointer_x,
                             world.pointer_y, agents_seen),
            0);
  EXPECT_GT(agents_seen, 90) << "the agents should be on the screen";
  return std::move(world.lines);
}

class XvfbSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.trouble().empty()) GTEST_SKIP() << display_.trouble();
    if (!have("import")) GTEST_SKIP() << "import is not installed";
  }

  // The window as the X server has it, through ImageMagick's import.
  Screenshot screenshot(unsigned long window, const std::string& name) {
    const std::string path = temp_path(name);
    Screenshot shot;
    const Output out = shell(display_.on_display("import -silent -window " +
                                                 std::to_string(window) +
                                                 " -depth 8 rgb:" + path));
    EXPECT_EQ(out.status, 0) << "import failed";
    std::ifstream in(path, std::ios::binary);
    shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    return shot;
  }

  // Pauses the window (its picture presented before the title says so),
  // takes its screenshot, and closes it; the program should then end.
  Screenshot paused_then_closed(WindowSession& session) {
    EXPECT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
    EXPECT_TRUE(session.wait_for_title_part("paused")) << session.failure();
    Screenshot shot = screenshot(session.window(), "shot.rgb");
    EXPECT_TRUE(
        x_client::ask_window_to_close(display_.name(), session.window()));
    EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
        << "closing should end the program";
    return shot;
  }

  // A click of the left button on the cell, then the pointer parked off the
  // arena; true once the recording holds the release and the park.
  bool click_and_park(WindowSession& session, const std::string& record,
                      test_support::Cell cell) {
    if (!session.xdotool(test_support::pointer_to(cell, SCALE) +
                         "click 1 mousemove --window %w 639 479")) {
      return false;
    }
    const std::string release = test_support::mouse_line(cell, 0);
    const std::string away = test_support::mouse_line({319, 199}, 0);
    return session.wait_for_file(record, [&](const std::string& text) {
      const std::size_t let_go = text.rfind(release);
      return let_go != std::string::npos &&
             text.find(away, let_go) != std::string::npos;
    });
  }

  // The window's width now.
  int width(const WindowSession& session) const {
    const Output out = shell(display_.on_display(
        "xdotool getwindowgeometry --shell " + session.id()));
    const std::size_t at = out.text.find("WIDTH=");
    return at == std::string::npos ? 0 : std::stoi(out.text.substr(at + 6));
  }

  XvfbDisplay display_{"2048x1024x24"};
};

TEST_F(XvfbSession, RecordedSessionReplaysToTheScreenTheWindowShowed) {
  const std::string record = temp_path("session.txt");
  WindowSession session(display_,
                        {"--record", record, "--scale", std::to_string(SCALE)},
                        temp_path("handrail.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  const Output geometry = shell(
      display_.on_display("xdotool getwindowgeometry --shell " + session.id()));
  EXPECT_NE(geometry.text.find("WIDTH=" + std::to_string(WINDOW_WIDTH)),
            std::string::npos)
      << geometry.text;
  EXPECT_NE(geometry.text.find("HEIGHT=" + std::to_string(WINDOW_HEIGHT)),
            std::string::npos)
      << geometry.text;
  const auto recorded = [&](const std::string& line) {
    return session.wait_for_file(record, [&](const std::string& text) {
      return text.find(line) != std::string::npos;
    });
  };

  // A short wall down column 60, rows 40..55.
  std::vector<test_support::Cell> wall;
  for (int y = 40; y <= 55; ++y) wall.emplace_back(60, y);
  ASSERT_TRUE(test_support::draw_stroke(session, record, wall, 30, SCALE));
  ASSERT_TRUE(session.xdotool("key --window %w space"));  // simulation mode
  ASSERT_TRUE(session.wait_for_title_part("simulation mode"))
      << session.failure();
  ASSERT_TRUE(
      session.xdotool(test_support::pointer_to({90, 48}, SCALE) + "click 1"));
  ASSERT_TRUE(recorded(test_support::mouse_line({90, 48}, 1)));
  ASSERT_TRUE(recorded(test_support::mouse_line({90, 48}, 0)));
  // The pointer goes off the arena; the driver keeps the cursor at its edge.
  ASSERT_TRUE(session.xdotool("mousemove --window %w 639 479"))
      << session.failure();
  ASSERT_TRUE(recorded(test_support::mouse_line({319, 199}, 0)));
  // The agents walk for three seconds' worth of passes at 300 a second.
  ASSERT_TRUE(session.wait_for_more_passes(900)) << session.failure();
  // Nothing runs now: the screen holds still, presented before the title
  // says so.
  const Screenshot shot = paused_then_closed(session);
  ASSERT_EQ(shot.rgb.size(), std::size_t{WINDOW_WIDTH} * WINDOW_HEIGHT * 3);

  // Replay, with the screen and the pointer dumped just before the batch in
  // which the closing typed Esc: the world as the paused window showed it.
  std::string script = test_support::read_file(record);
  const std::vector<std::string> lines = replay_shows_the_window(script, shot);
  ASSERT_FALSE(lines.empty());
  // The wall the drag drew, cyan in the window at its scaled places.
  const auto& palette = pc::default_palette();
  const pc::Rgb6 cyan = palette[COLOUR_WALL];
  for (int y = 40; y <= 55; ++y) {
    EXPECT_EQ(lines[1 + y][60], '3') << "wall cell 60," << y;
    EXPECT_EQ(shot.at(60, y)[1], pc::to_8_bit(cyan.g)) << "wall 60," << y;
  }
  // The agents went toward the goal at (90, 48): more of them right of the
  // wall than where they started, spread over the whole arena.
  int near_goal = 0;
  for (int y = 28; y <= 68; ++y) {
    for (int x = 70; x <= 110; ++x) near_goal += lines[1 + y][x] == '4';
  }
  EXPECT_GT(near_goal, 50) << "the agents should have gathered at the goal";

  std::filesystem::remove(record);
}

// A script that draws a wall, sends the agents past it for 300 ticks and
// goes back to edit mode, where the screen then holds still: the dumps mark
// that moment.
std::string still_ending_script() {
  std::string script = "passes 600\n";  // time to switch the inspector on
  for (int y = 40; y <= 55; ++y) {
    script += "mouse 60 " + std::to_string(y) + " 1\npasses 1\n";
  }
  script += "mouse 60 55 0\npasses 1\nkey 0x3920\npasses 1\n";  // simulation
  script += "mouse 90 48 1\npasses 1\nmouse 90 48 0\npasses 1500\n";
  script += "key 0x3920\npasses 5\n";  // edit mode: nothing moves now
  // The second screen dump only pushes the first ones out of the buffer.
  script += "agents\nscreen\nstatus\nscreen\npasses 2000000\n";
  return script;
}

struct PlayedWindow {
  Screenshot shot;
  int width = 0;
  std::string dumps;
};

TEST_F(XvfbSession, InspectorLeavesTheProgramsPictureAsItWas) {
  const std::string script_path = temp_path("still.txt");
  std::ofstream(script_path) << still_ending_script();

  const auto play = [&](bool inspector, const std::string& name) {
    PlayedWindow played;
    WindowSession session(display_,
                          {"--play", script_path, "--scale",
                           std::to_string(SCALE), "--speed", "600"},
                          temp_path(name + ".log"));
    EXPECT_TRUE(session.wait_until_shown()) << session.failure();
    if (session.window() == 0) return played;
    // The pointer over an agent's starting place chooses it; the keys go
    // to the window under the pointer.
    session.xdotool(test_support::pointer_to({30, 30}, SCALE));
    if (inspector) {
      session.xdotool("key ctrl+alt+i");
      EXPECT_TRUE(session.wait_for_title([&](const std::string&) {
        return width(session) > WINDOW_WIDTH;
      })) << "the window should widen";
    }
    // The dumps: the program has reached its still ending.
    std::int64_t dumped_at = -1;
    session.wait_for_title([&](const std::string&) {
      played.dumps = session.log();
      const std::size_t status = played.dumps.find("status video=");
      const std::size_t end = played.dumps.find('\n', status);
      if (status == std::string::npos || end == std::string::npos) {
        return false;
      }
      played.dumps.resize(end + 1);
      dumped_at = test_support::passes_in(played.dumps.substr(status));
      return true;
    });
    // A fifth of a second's passes later every refresh since has been
    // presented, the panel's included.
    EXPECT_TRUE(session.wait_for_passes(dumped_at + 120)) << session.failure();
    played.width = width(session);
    played.shot = screenshot(session.window(), name + ".rgb");
    x_client::ask_window_to_close(display_.name(), session.window());
    session.process().wait_for_exit(test_support::PROGRESS_LIMIT);
    return played;
  };

  const PlayedWindow plain = play(false, "plain");
  const PlayedWindow inspected = play(true, "inspected");
  std::filesystem::remove(script_path);

  ASSERT_NE(plain.dumps.find("status video=13"), std::string::npos)
      << plain.dumps;
  // The machine and the world went the same way with the inspector on.
  EXPECT_EQ(inspected.dumps, plain.dumps);
  ASSERT_EQ(plain.width, WINDOW_WIDTH);
  ASSERT_GT(inspected.width, WINDOW_WIDTH) << "the window should widen";
  ASSERT_EQ(plain.shot.rgb.size(),
            std::size_t{WINDOW_WIDTH} * WINDOW_HEIGHT * 3);
  ASSERT_EQ(inspected.shot.rgb.size(),
            std::size_t(inspected.width) * WINDOW_HEIGHT * 3);

  // The program's picture, pixel for pixel where it was.
  int mismatches = 0;
  for (int y = 0; y < WINDOW_HEIGHT; ++y) {
    for (int x = 0; x < WINDOW_WIDTH; ++x) {
      const unsigned char* a = &plain.shot.rgb[(y * WINDOW_WIDTH + x) * 3];
      const unsigned char* b =
          &inspected.shot.rgb[(std::size_t(y) * inspected.width + x) * 3];
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "window pixel " << x << "," << y << ": " << int(a[0])
                        << "," << int(a[1]) << "," << int(a[2])
                        << " without the inspector, " << int(b[0]) << ","
                        << int(b[1]) << "," << int(b[2]) << " with it";
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  int agents_seen = 0;
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      const unsigned char* p = plain.shot.at(x, y);
      agents_seen += p[0] > 100 && p[1] < 60 && p[2] < 60;  // red
    }
  }
  EXPECT_GT(agents_seen, 50) << "the picture compared should show the agents";

  // The panel beside it: its background, with text and the arena's copy
  // drawn over it.
  int lit = 0;
  int bright = 0;
  const int panel_width = inspected.width - WINDOW_WIDTH;
  for (int y = 0; y < WINDOW_HEIGHT; ++y) {
    for (int x = WINDOW_WIDTH; x < inspected.width; ++x) {
      const unsigned char* p =
          &inspected.shot.rgb[(std::size_t(y) * inspected.width + x) * 3];
      lit += p[0] + p[1] + p[2] > 0;
      bright += p[0] > 150 && p[1] > 150 && p[2] > 150;
    }
  }
  EXPECT_GT(lit, panel_width * WINDOW_HEIGHT / 2) << "the panel is not shown";
  EXPECT_GT(bright, 500) << "the panel shows no text";
}

// The tick number a title "... back in time at tick N, paused ..." shows
// (only once the window stands still there), or -1.
int tick_in_title(const std::string& title) {
  const std::string mark = "back in time at tick ";
  const std::size_t at = title.find(mark);
  return at == std::string::npos ? -1
                                 : std::atoi(title.c_str() + at + mark.size());
}

// Paused, Ctrl+Alt+B steps back a tick at a time and Ctrl+Alt+N on again:
// each world stepped on to is the one stepped back from (the window's
// pixels compared). Going on from the past leaves a recording that
// replays to the screen the window then shows, and the restart that going
// back makes is not the end of the session: the window stays until closed.
TEST_F(XvfbSession, BackInTimeAndOnAgain) {
  const std::string record = temp_path("back.txt");
  WindowSession session(
      display_,
      {"--record", record, "--scale", std::to_string(SCALE), "--speed", "600"},
      temp_path("back.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  const auto paused_at_tick = [&](const std::function<bool(int)>& wanted) {
    const std::optional<std::string> title =
        session.wait_for_title([&](const std::string& t) {
          const int tick = tick_in_title(t);
          return tick >= 0 && wanted(tick);
        });
    EXPECT_TRUE(title.has_value()) << session.failure();
    return title ? tick_in_title(*title) : -1;
  };

  // Everyone sent towards the top left corner with the button held along
  // row 5: each cell a goal for a pass or more, with the agents walking.
  ASSERT_TRUE(session.xdotool("key --window %w space"));  // simulation mode
  ASSERT_TRUE(session.wait_for_title_part("simulation mode"))
      << session.failure();
  std::vector<test_support::Cell> row;
  for (int x = 5; x <= 25; ++x) row.emplace_back(x, 5);
  ASSERT_TRUE(test_support::draw_stroke(session, record, row, 30, SCALE))
      << session.failure();
  ASSERT_TRUE(session.wait_for_more_passes(100)) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
  ASSERT_TRUE(session.wait_for_title_part("paused")) << session.failure();

  // The window's own screenshots: read back from the X server, a picture
  // can lag behind the title under load.
  std::string failure;
  std::vector<test_support::WindowShot>
      back;  // back[i]: after i + 1 steps back
  std::vector<int> ticks;
  for (int i = 0; i < 3; ++i) {
    const int before = ticks.empty() ? 1 << 30 : ticks.back();
    ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+b"))
        << session.failure();
    ticks.push_back(
        paused_at_tick([before](int tick) { return tick < before; }));
    back.push_back(test_support::take_window_screenshot(session, failure));
    ASSERT_NE(back.back().width, 0u) << failure;
  }
  ASSERT_EQ(ticks[1], ticks[0] - 1);
  ASSERT_EQ(ticks[2], ticks[1] - 1);
  ASSERT_NE(back[2].rgb, back[0].rgb) << "the agents should have moved";
  for (int i = 1; i >= 0; --i) {
    ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+n"))
        << session.failure();
    const int want = ticks[static_cast<std::size_t>(i)];
    ASSERT_EQ(paused_at_tick([want](int tick) { return tick == want; }), want);
    EXPECT_TRUE(test_support::take_window_screenshot(session, failure).rgb ==
                back[static_cast<std::size_t>(i)].rgb)
        << "stepped on to tick " << want;
  }

  // Going on from there, for a while, then paused again: the recording,
  // written again from the session's own record, replays to this screen.
  ASSERT_TRUE(session.xdotool("key --window %w a")) << session.failure();
  ASSERT_TRUE(session.wait_for_title([](const std::string& t) {
    return t.find("paused") == std::string::npos;
  })) << session.failure();
  ASSERT_TRUE(click_and_park(session, record, {30, 100}))
      << session.failure() << test_support::read_file(record);
  ASSERT_TRUE(session.wait_for_more_passes(100)) << session.failure();
  const Screenshot shot = paused_then_closed(session);
  ASSERT_EQ(shot.rgb.size(), std::size_t{WINDOW_WIDTH} * WINDOW_HEIGHT * 3);

  std::string script = test_support::read_file(record);
  EXPECT_NE(script.find(test_support::mouse_line({25, 5}, 1)),
            std::string::npos)
      << script;
  EXPECT_EQ(script.find(test_support::mouse_line({25, 5}, 1)),
            script.rfind(test_support::mouse_line({25, 5}, 1)))
      << "the drag is in the recording once";
  EXPECT_GT(test_support::recorded_passes(script), 0)
      << "the recording should be complete";
  // The dumps go just before the batch in which the closing typed Esc: the
  // world as the paused window showed it.
  EXPECT_FALSE(replay_shows_the_window(script, shot).empty());
  std::filesystem::remove(record);
}

// The recording's input up to the end of pass `passes`, as a script that
// runs just so far: dumps added after it show the world that pass left.
std::string recording_up_to(const std::string& recording, std::int64_t passes) {
  std::string script;
  std::int64_t run = 0;
  for (const std::string& line : lines_of(recording)) {
    if (run == passes) break;
    if (line.rfind("passes ", 0) == 0) {
      const std::int64_t more =
          std::min<std::int64_t>(std::atoll(line.c_str() + 7), passes - run);
      script += "passes " + std::to_string(more) + "\n";
      run += more;
    } else {
      script += line + "\n";
    }
  }
  if (run < passes) script += "passes " + std::to_string(passes - run) + "\n";
  return script;
}

// The passes among the last `span` up to `last` in which the agent table
// changed, from a headless run of the recording with the table dumped
// after each of them.
std::vector<std::int64_t> passes_that_moved_agents(const std::string& recording,
                                                   std::int64_t last,
                                                   int span) {
  std::string script = recording_up_to(recording, last - span);
  for (int i = 0; i < span; ++i) script += "agents\npasses 1\n";
  script += "agents\n";
  const test_support::Replay run = test_support::replay_headless(script);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> tables;  // after pass last - span + i
  for (const std::string& line : run.out) {
    if (line == "agents") {
      tables.emplace_back();
    } else if (!tables.empty() && line.rfind("ended", 0) != 0) {
      tables.back() += line + "\n";
    }
  }
  EXPECT_EQ(tables.size(), static_cast<std::size_t>(span) + 1) << run.err;
  std::vector<std::int64_t> moved;
  for (std::size_t i = 1; i < tables.size(); ++i) {
    if (tables[i] != tables[i - 1]) {
      moved.push_back(last - span + static_cast<std::int64_t>(i));
    }
  }
  return moved;
}

// A number that follows `mark` in the title, or -1.
std::int64_t number_after(const std::string& title, const std::string& mark) {
  const std::size_t at = title.find(mark);
  return at == std::string::npos
             ? -1
             : std::strtoll(title.c_str() + at + mark.size(), nullptr, 10);
}

// Paused between two movement ticks, the first Ctrl+Alt+B goes back one
// tick from the tick on show: to the pass of the tick before it, whose world
// a headless run of the recording cut there shows, pixel for pixel in the
// window's own screenshots (the world it stands at, whatever the X server
// shows yet).
TEST_F(XvfbSession, FirstStepBackFromBetweenTicksGoesToTheTickBefore) {
  constexpr int TICK = 5;  // passes a movement tick
  const std::string record = temp_path("between.txt");
  WindowSession session(
      display_,
      {"--record", record, "--scale", std::to_string(SCALE), "--speed", "600"},
      temp_path("between.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  const unsigned long window = session.window();

  // Everyone sent towards the top left corner, a long walk for most, with
  // the pointer then at rest off the arena.
  ASSERT_TRUE(session.xdotool("key --window %w space"));  // simulation mode
  ASSERT_TRUE(session.wait_for_title_part("simulation mode"))
      << session.failure();
  ASSERT_TRUE(click_and_park(session, record, {5, 5}))
      << session.failure() << test_support::read_file(record);
  ASSERT_TRUE(session.wait_for_more_passes(30)) << session.failure();

  const auto pause = [&] {
    EXPECT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
    const std::optional<std::string> title =
        session.wait_for_title([](const std::string& t) {
          return t.find("paused at tick ") != std::string::npos;
        });
    EXPECT_TRUE(title) << session.failure();
    return title.value_or("");
  };
  std::string paused = pause();
  std::int64_t pass = test_support::passes_in_title(paused);
  ASSERT_GT(pass, 0) << paused;
  // Which passes tick, from the program itself: the agents move every
  // fifth pass, and only then.
  constexpr int SPAN = 3 * TICK - 1;
  const std::vector<std::int64_t> moved =
      passes_that_moved_agents(test_support::read_file(record), pass, SPAN);
  ASSERT_GE(moved.size(), 2u) << "the agents should be walking";
  for (std::size_t i = 1; i < moved.size(); ++i) {
    ASSERT_EQ(moved[i] - moved[i - 1], TICK) << "pass " << moved[i];
  }
  const std::int64_t phase = moved.front() % TICK;
  // Paused again until it stands between ticks: where a pause falls, the
  // pace decides.
  for (int tries = 0; pass % TICK == phase; ++tries) {
    ASSERT_LT(tries, 50) << "every pause fell on a tick's pass";
    ASSERT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
    ASSERT_TRUE(session.wait_for_title([](const std::string& t) {
      return t.find("paused") == std::string::npos;
    })) << session.failure();
    ASSERT_TRUE(session.wait_for_more_passes(1 + tries % TICK))
        << session.failure();
    paused = pause();
    pass = test_support::passes_in_title(paused);
  }
  const std::int64_t shown_tick = number_after(paused, "paused at tick ");
  // The tick on show came in the last pass of its residue at or before now.
  const std::int64_t tick_pass = pass - (pass - phase + TICK) % TICK;
  ASSERT_LT(tick_pass, pass);
  std::string failure;
  const test_support::WindowShot at_pause =
      test_support::take_window_screenshot(session, failure);
  ASSERT_GT(at_pause.width, 0u) << failure;
  const std::string recording = test_support::read_file(record);

  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+b"))
      << session.failure();
  const std::optional<std::string> back =
      session.wait_for_title([](const std::string& t) {
        return t.find("back in time at tick ") != std::string::npos;
      });
  ASSERT_TRUE(back) << session.failure();
  EXPECT_EQ(number_after(*back, "back in time at tick "), shown_tick - 1)
      << paused << "\n"
      << *back;
  EXPECT_EQ(test_support::passes_in_title(*back), tick_pass - TICK) << *back;
  const test_support::WindowShot gone_back =
      test_support::take_window_screenshot(session, failure);
  ASSERT_GT(gone_back.width, 0u) << failure;
  EXPECT_TRUE(gone_back.rgb != at_pause.rgb) << "the agents should have moved";

  // Headless, the recording cut at the pass paused at and at the pass gone
  // back to: the worlds the window showed there.
  for (const auto& [passes, shot] :
       {std::pair{pass, &at_pause}, std::pair{tick_pass - TICK, &gone_back}}) {
    SCOPED_TRACE("the recording cut after pass " + std::to_string(passes));
    const test_support::Replay cut = test_support::replay_headless(
        recording_up_to(recording, passes) + "status\nscreen\n");
    ASSERT_EQ(cut.status, 0) << cut.err;
    ASSERT_GE(cut.out.size(), 202u) << cut.err;
    EXPECT_EQ(test_support::passes_in(cut.out[0]), passes);
    const std::vector<std::string> screen(cut.out.begin() + 2,
                                          cut.out.begin() + 202);
    int mismatches = 0, agents_seen = 0;
    for (int y = 0; y < ARENA_HEIGHT; ++y) {
      for (int x = 0; x < ARENA_WIDTH; ++x) {
        const int index = test_support::dumped_colour(screen, x, y);
        agents_seen += index == COLOUR_AGENT;
        if (!shot->is(x, y, index) && ++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": dump " << index;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(agents_seen, 90) << "the agents should be on the screen";
  }

  ASSERT_TRUE(x_client::ask_window_to_close(display_.name(), window));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
      << session.failure();
  std::filesystem::remove(record);
}

// The window started with --world: once the script that draws the map has
// run (its lines are in the recording), the window shows the map's walls,
// and the recording replays to that screen.
TEST_F(XvfbSession, StartsWithTheWorldsWallsDrawnAndRecordsThem) {
  const std::string map_path = temp_path("rooms.map");
  maps::MazeRequest maze;
  maze.kind = maps::MazeKind::rooms;
  maze.seed = 5;
  maze.corridor = 2;
  const maps::GridMap map = maps::generate_maze(maze);
  std::string error;
  ASSERT_TRUE(maps::save_map_file(map, map_path,
                                  files::OutputRules::replacing(), error))
      << error;
  const auto script = maps::start_script_for_map(map_path, maps::Fit::center,
                                                 "the test", error);
  ASSERT_TRUE(script) << error;
  const std::size_t script_mice = [&] {
    std::size_t count = 0;
    for (const std::string& line : lines_of(script->text)) {
      count += line.rfind("mouse ", 0) == 0;
    }
    return count;
  }();

  const std::string record = temp_path("world-session.txt");
  WindowSession session(display_,
                        {"--world", map_path, "--record", record, "--scale",
                         std::to_string(SCALE)},
                        temp_path("world.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  const unsigned long window = session.window();
  const auto recorded = [&] { return test_support::read_file(record); };

  // Waits on the program: the recording holds every line of the drawing.
  ASSERT_TRUE(session.wait_for_file(record, [&](const std::string& text) {
    std::size_t mice = 0;
    for (const std::string& line : lines_of(text)) {
      mice += line.rfind("mouse ", 0) == 0;
    }
    return mice >= script_mice;
  })) << "the drawing was not recorded";
  // Halted, the machine takes no more input; the picture is presented
  // before the title says so.
  ASSERT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
  ASSERT_TRUE(session.wait_for_title_part("paused")) << session.failure();

  // The pointer's pixel, kept inside the interior by the driver: the cursor
  // covers 16 x 16 pixels from there.
  int pointer_x = 0;
  int pointer_y = 0;
  for (const std::string& line : lines_of(recorded())) {
    int x = 0, y = 0, b = 0;
    if (std::sscanf(line.c_str(), "mouse %d %d %d", &x, &y, &b) == 3) {
      pointer_x = std::clamp(x, 1, ARENA_WIDTH - 2);
      pointer_y = std::clamp(y, 1, ARENA_HEIGHT - 2);
    }
  }
  const auto under_cursor = [&](int x, int y) {
    return x >= pointer_x && x < pointer_x + 16 && y >= pointer_y &&
           y < pointer_y + 16;
  };
  std::vector<std::vector<int>> expected(ARENA_HEIGHT,
                                         std::vector<int>(ARENA_WIDTH, 0));
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      const bool ring =
          x == 0 || y == 0 || x == ARENA_WIDTH - 1 || y == ARENA_HEIGHT - 1;
      expected[y][x] = ring ? 8 : map.is_wall(x, y) ? COLOUR_WALL : 0;
    }
  }
  for (const maps::Cell& agent : maps::agent_start_cells()) {
    expected[agent.y][agent.x] = COLOUR_AGENT;
  }
  const auto& palette = pc::default_palette();
  const auto differences = [&](const Screenshot& shot) {
    int count = 0;
    for (int y = 0; y < ARENA_HEIGHT; ++y) {
      for (int x = 0; x < ARENA_WIDTH; ++x) {
        if (under_cursor(x, y)) continue;
        const pc::Rgb6 want = palette[expected[y][x]];
        const unsigned char* p = shot.at(x, y);
        count += p[0] != pc::to_8_bit(want.r) || p[1] != pc::to_8_bit(want.g) ||
                 p[2] != pc::to_8_bit(want.b);
      }
    }
    return count;
  };
  const Screenshot shot = screenshot(window, "world.rgb");
  ASSERT_EQ(shot.rgb.size(), std::size_t{WINDOW_WIDTH} * WINDOW_HEIGHT * 3);
  EXPECT_EQ(differences(shot), 0)
      << "arena pixels unlike the map's walls and the agents";

  ASSERT_TRUE(x_client::ask_window_to_close(display_.name(), window));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
      << "closing should end the program";

  // The recording, replayed with a screen dump before the closing's Esc.
  std::string replay_script = recorded();
  const std::size_t escape = replay_script.rfind("key 0x011B");
  ASSERT_NE(escape, std::string::npos) << replay_script;
  replay_script.insert(escape, "screen\n");
  const std::string replay = temp_path("world-replay.txt");
  std::ofstream(replay) << replay_script;
  const Output dumped =
      shell(std::string(HANDRAIL_BINARY) + " --headless " + replay);
  ASSERT_EQ(dumped.status, 0) << dumped.text;
  const std::vector<std::string> lines = lines_of(dumped.text);
  ASSERT_GE(lines.size(), 201u);
  int replay_wrong = 0;
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      if (under_cursor(x, y)) continue;
      const char c = lines[1 + y][x];
      replay_wrong += (c <= '9' ? c - '0' : c - 'a' + 10) != expected[y][x];
    }
  }
  EXPECT_EQ(replay_wrong, 0) << "the replayed screen should be the window's";
  std::filesystem::remove(map_path);
  std::filesystem::remove(record);
  std::filesystem::remove(replay);
}

}  // namespace
