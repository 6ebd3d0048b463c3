// Editing from the keyboard in the real window: a wall drawn and erased
// with the mouse keys alone, the last stroke undone and every wall cleared,
// as the recording shows the machine was fed it and as the headless replay
// of that recording draws it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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
  // Only the press: the window may be gone before a release could follow.
  ASSERT_TRUE(session.xdotool("keydown --window %w Escape"));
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

// The walls on a row of a headless replay's screen dump, '#' a wall.
std::string dumped_row(const std::string& script, int y, int from, int to) {
  std::string dumped = script;
  dumped.insert(dumped.rfind("key 0x011B"), "screen\n");
  const test_support::Replay replay = test_support::replay_headless(dumped);
  EXPECT_EQ(replay.status, 0) << replay.err;
  if (replay.out.size() < 201) return "";
  const std::vector<std::string> screen(replay.out.begin() + 1,
                                        replay.out.begin() + 201);
  std::string row;
  for (int x = from; x <= to; ++x) {
    row += test_support::dumped_colour(screen, x, y) == 3 ? '#' : '.';
  }
  return row;
}

TEST(UndoAndClearInTheWindow, GoThroughTheSessionAndIntoTheRecording) {
  XvfbDisplay display{"1024x768x24"};
  if (!display.trouble().empty()) GTEST_SKIP() << display.trouble();
  // Two strokes on a row with no agent on it.
  const std::vector<test_support::Cell> agents =
      test_support::agent_cells_at_start();
  int row = -1;
  for (int y = 2; y < 126 && row < 0; ++y) {
    bool free = true;
    for (const auto& agent : agents) {
      free = free &&
             !(agent.second == y && agent.first >= 10 && agent.first <= 60);
    }
    if (free) row = y;
  }
  ASSERT_GE(row, 0);
  std::vector<test_support::Cell> first, second;
  for (int x = 10; x <= 30; ++x) first.push_back({x, row});
  for (int x = 40; x <= 60; ++x) second.push_back({x, row});

  const std::string record = temp_path("undo.txt");
  WindowSession session(display, {"--record", record, "--scale", "2"},
                        temp_path("undo.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  ASSERT_TRUE(test_support::draw_stroke(session, record, first, 300, 2, 4));
  ASSERT_TRUE(test_support::draw_stroke(session, record, second, 300, 2, 4));
  const std::string second_line = test_support::mouse_line(second[5], 1);
  // Undo: the recording, written again, has no more of the second stroke.
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+z"));
  ASSERT_TRUE(session.wait_for_file(record, [&](const std::string& text) {
    return text.find(second_line) == std::string::npos &&
           text.find(test_support::mouse_line(first[5], 1)) !=
               std::string::npos;
  })) << session.failure();
  // The program goes on: a mode switch and back reaches it.
  ASSERT_TRUE(session.xdotool("key --window %w space"));
  ASSERT_TRUE(session.wait_for_title_part("simulation mode"))
      << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w space"));
  ASSERT_TRUE(session.wait_for_title_part("edit mode")) << session.failure();
  std::string undone = test_support::read_file(record) + "key 0x011B\n";
  EXPECT_EQ(dumped_row(undone, row, 10, 60),
            std::string(21, '#') + std::string(30, '.'));

  // Clear walls: the right button over every wall, in the recording.
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+c"));
  ASSERT_TRUE(session.wait_for_file(record, [&](const std::string& text) {
    return text.find(test_support::mouse_line(first.back(), 2)) !=
           std::string::npos;
  })) << session.failure();
  ASSERT_TRUE(session.xdotool("keydown --window %w Escape"))
      << session.failure();
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
      << session.failure();
  const std::string script = test_support::read_file(record);
  std::filesystem::remove(record);
  EXPECT_EQ(dumped_row(script, row, 10, 60), std::string(51, '.'));
  EXPECT_EQ(script.find(second_line), std::string::npos);
}

}  // namespace
