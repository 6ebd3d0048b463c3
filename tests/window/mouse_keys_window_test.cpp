// The mouse keys in the real window: a wall drawn and erased with the
// keyboard alone, as the recording shows the machine was fed it, cell by
// cell, and as the headless replay of that recording draws it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/headless_replay.h"
#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/xvfb_display.h"

namespace {

using test_support::WindowSession;
using test_support::XvfbDisplay;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-mouse-keys-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

TEST(MouseKeysInTheWindow, DrawAWallCellByCellWithoutThePointer) {
  XvfbDisplay display{"1024x768x24"};
  if (!display.trouble().empty()) GTEST_SKIP() << display.trouble();
  const std::string record = temp_path("record.txt");
  WindowSession session(display, {"--record", record, "--scale", "2"},
                        temp_path("log.txt"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  const auto recorded = [&](const std::string& line) {
    return session.wait_for_file(record, [&](const std::string& text) {
      return text.find(line) != std::string::npos;
    });
  };
  // The keys go from where the pointer was last: put there once. The left
  // button down, eight cells right with Shift, and up again; then the
  // eraser over the stroke's last cell.
  ASSERT_TRUE(session.xdotool(test_support::pointer_to({60, 64}, 2)));
  ASSERT_TRUE(recorded("\nmouse 60 64 0\n")) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+space"));
  ASSERT_TRUE(recorded("\nmouse 60 64 1\n")) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+shift+Right"));
  ASSERT_TRUE(recorded("\nmouse 68 64 1\n")) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+space"));
  ASSERT_TRUE(recorded("\nmouse 68 64 0\n")) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+e"));
  ASSERT_TRUE(recorded("\nmouse 68 64 2\n")) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+e"));
  ASSERT_TRUE(recorded("\nmouse 68 64 0\n")) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w Escape"));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
      << session.failure();

  const std::string script = test_support::read_file(record);
  std::filesystem::remove(record);
  for (int x = 60; x <= 68; ++x) {
    EXPECT_NE(script.find("\nmouse " + std::to_string(x) + " 64 1\n"),
              std::string::npos)
        << "cell " << x << ",64 not fed with the button held";
  }
  // Replayed headless: the cells the stroke went over are walls but for
  // those agents stand on and the one erased.
  std::string dumped = script;
  dumped.insert(dumped.rfind("key 0x011B"), "screen\n");
  const test_support::Replay replay = test_support::replay_headless(dumped);
  ASSERT_EQ(replay.status, 0) << replay.err;
  ASSERT_GE(replay.out.size(), 201u);
  const std::vector<std::string> screen(replay.out.begin() + 1,
                                        replay.out.begin() + 201);
  constexpr int COLOUR_WALL = 3;
  constexpr int COLOUR_AGENT = 4;
  for (int x = 60; x <= 67; ++x) {
    const int colour = test_support::dumped_colour(screen, x, 64);
    EXPECT_TRUE(colour == COLOUR_WALL || colour == COLOUR_AGENT)
        << "cell " << x << ",64 is " << colour;
  }
  EXPECT_NE(test_support::dumped_colour(screen, 68, 64), COLOUR_WALL);
}

}  // namespace
