// --play in the real window: the title says a script plays; a plain play
// ends at the script's end or at Esc; with --hand-over the person takes
// over there instead, in the mode the script left, and the window stays.
// And following an agent: Ctrl+click pins it, and Ctrl+Alt+R stops at the
// pinned agent's next detour, whatever the pointer is over since.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/x_client.h"
#include "support/xvfb_display.h"
#include "tools/maps/program_run.h"

namespace {

using test_support::WindowSession;
using test_support::XvfbDisplay;

constexpr int SCALE = 2;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-play-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// A wall down column 60, then into simulation mode, the agents sent to the
// right of it; passes to watch, then the script's end.
std::string walled_script(int passes_at_end) {
  std::string script = "passes 5\n";
  for (int y = 10; y <= 117; ++y) {
    script += "mouse 60 " + std::to_string(y) + " 1\npasses 1\n";
  }
  script += "mouse 60 117 0\npasses 1\nkey 0x3920\npasses 5\n";
  script += "mouse 100 64 1\npasses 1\nmouse 100 64 0\npasses 1\n";
  script += "status\npasses " + std::to_string(passes_at_end) + "\n";
  return script;
}

class PlayInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.trouble().empty()) GTEST_SKIP() << display_.trouble();
  }
  std::string script_file(const std::string& name, const std::string& text) {
    const std::string path = temp_path(name);
    std::ofstream(path) << text;
    paths_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& path : paths_) std::filesystem::remove(path);
  }

  // Wide enough for the inspector beside the picture at its size.
  XvfbDisplay display_{"2048x1024x24"};
  std::vector<std::string> paths_;
};

TEST_F(PlayInWindow, HandedOverThePersonGoesOnWhereTheScriptEnded) {
  const std::string script = script_file("short.txt", walled_script(30));
  WindowSession session(
      display_,
      {"--play", script, "--hand-over", "--scale", std::to_string(SCALE)},
      temp_path("hand-over.log"));
  ASSERT_TRUE(session.wait_until_shown("mode")) << session.failure();
  // Past the script's end the window stays, no longer playing, in the mode
  // the script left.
  const auto title = session.wait_for_title([](const std::string& t) {
    return test_support::passes_in_title(t) > 200;
  });
  ASSERT_TRUE(title) << session.failure();
  EXPECT_NE(title->find("simulation mode"), std::string::npos) << *title;
  EXPECT_EQ(title->find("playing"), std::string::npos) << *title;
  // The person's keys reach the program now: Space is edit mode again.
  ASSERT_TRUE(session.xdotool("key --window %w space"));
  ASSERT_TRUE(session.wait_for_title_part("edit mode")) << session.failure();
  ASSERT_TRUE(session.xdotool("keydown --window %w Escape"));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0);
  // The dumps as --play prints them, the status line and the end.
  const std::string log = session.log();
  EXPECT_NE(log.find("status video=13"), std::string::npos) << log;
  EXPECT_NE(log.find("\nended "), std::string::npos) << log;
}

TEST_F(PlayInWindow, EscStopsTheScriptAndHandsOver) {
  const std::string script = script_file("long.txt", walled_script(2000000));
  {
    WindowSession session(
        display_,
        {"--play", script, "--hand-over", "--scale", std::to_string(SCALE)},
        temp_path("esc-hand-over.log"));
    ASSERT_TRUE(session.wait_until_shown("simulation mode"))
        << session.failure();
    ASSERT_TRUE(session.xdotool("key --window %w Escape"));
    ASSERT_TRUE(session.wait_for_title_part("stopped by Esc: over to you"))
        << session.failure();
    ASSERT_TRUE(session.xdotool("key --window %w space"));
    ASSERT_TRUE(session.wait_for_title_part("edit mode")) << session.failure();
    ASSERT_TRUE(session.xdotool("keydown --window %w Escape"));
    EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
        << session.failure();
  }
}

TEST_F(PlayInWindow, EscEndsAPlainPlay) {
  const std::string script = script_file("long.txt", walled_script(2000000));
  WindowSession session(display_,
                        {"--play", script, "--scale", std::to_string(SCALE)},
                        temp_path("esc-plain.log"));
  ASSERT_TRUE(session.wait_until_shown("simulation mode")) << session.failure();
  EXPECT_NE(session.title().find("playing " + script + " (Esc stops)"),
            std::string::npos)
      << session.title();
  // Only the press: the window may be gone before a release could reach it.
  ASSERT_TRUE(session.xdotool("keydown --window %w Escape"))
      << session.failure();
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
      << session.failure();
  EXPECT_NE(session.log().find("Esc ended the play after"), std::string::npos)
      << session.log();
}

// The agent pinned with a Ctrl+click at its start stays pinned while the
// agents walk and the pointer points elsewhere: Ctrl+Alt+R stops at its
// detour at the wall, and names it.
TEST_F(PlayInWindow, APinnedAgentIsFollowedToItsNextDetour) {
  const std::vector<maps::Cell> starts = maps::agent_start_cells();
  // An agent left of the wall: its way to the goal goes round it.
  std::size_t pinned = 0;
  while (pinned < starts.size() && starts[pinned].x > 30) ++pinned;
  ASSERT_LT(pinned, starts.size());
  const std::string map = script_file("wall.map", [] {
    std::string text = "type octile\nheight 128\nwidth 120\nmap\n";
    for (int y = 0; y < 128; ++y) {
      std::string row(120, '.');
      if (y >= 10 && y <= 117) row[60] = '@';
      text += row + "\n";
    }
    return text;
  }());
  WindowSession session(display_,
                        {"--world", map, "--scale", std::to_string(SCALE)},
                        temp_path("pin.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+i"));
  const test_support::Cell at{starts[pinned].x, starts[pinned].y};
  ASSERT_TRUE(session.xdotool(test_support::pointer_to(at, SCALE) +
                              "keydown ctrl click 1 keyup ctrl"));
  ASSERT_TRUE(session.xdotool("key --window %w space"));  // simulation mode
  ASSERT_TRUE(session.wait_for_title_part("simulation mode"))
      << session.failure();
  // The agents sent to the goal, and the run on to the pinned one's next
  // detour asked for before it reaches the wall; the pointer then goes
  // over other agents, and the pin stays.
  ASSERT_TRUE(session.xdotool(test_support::pointer_to({100, 64}, SCALE) +
                              "click 1 key --window %w ctrl+alt+r" +
                              test_support::pointer_to({10, 120}, SCALE)));
  const std::string named =
      "agent " + std::to_string(pinned + 1) + ": a detour or give-up at tick ";
  const auto title = session.wait_for_title([&](const std::string& t) {
    return t.find(named) != std::string::npos &&
           t.find("paused") != std::string::npos;
  });
  ASSERT_TRUE(title) << session.failure();
  // It walked to the wall first: a tick or more a cell.
  const int tick =
      std::atoi(title->c_str() + title->find(named) + named.size());
  EXPECT_GE(tick, 60 - starts[pinned].x - 2) << *title;
  ASSERT_TRUE(x_client::ask_window_to_close(display_.name(), session.window()));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0);
}

}  // namespace
