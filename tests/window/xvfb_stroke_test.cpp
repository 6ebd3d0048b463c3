// Strokes drawn in the real window at a brisk hand's speed and faster, one
// pointer report per cell or jumps of many cells between two reports: every
// cell they cross becomes a wall, in the window's
// own screenshot and in the headless replay of the recording. Esc then ends
// the program and closes the window at once. The reports go in bursts of a
// few, each waited on through the recording (see window_stroke.h): a burst
// spans more than one frame, so a window that showed only each frame's last
// position would leave gaps, yet one late frame's passes take a whole burst.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pc/front_end.h"
#include "support/headless_replay.h"
#include "support/window_screenshot.h"
#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/xvfb_display.h"

namespace {

using namespace std::chrono_literals;
using test_support::Cell;
using test_support::WindowSession;
using test_support::XvfbDisplay;

constexpr int SCALE = 2;  // a 640 x 480 window: 2 across, 2.4 down per pixel
constexpr int ARENA_WIDTH = 120;
constexpr int ARENA_HEIGHT = 128;
constexpr int COLOUR_WALL = 3;
constexpr int STROKE_CELLS = 101;
// From the program's taking Esc to its window's going. (The process ends
// after the recording's last write has reached the disk, which a busy disk
// can take its time over.)
constexpr auto ESCAPE_LIMIT = 1s;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-stroke-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// The first run of STROKE_CELLS cells, each (dx, dy) from the one before,
// that starts at some cell of the arena's inside and meets no agent.
std::vector<Cell> free_stroke(int dx, int dy) {
  const std::vector<Cell> agents = test_support::agent_cells_at_start();
  if (agents.size() < 100) return {};
  for (int y0 = 2; y0 < ARENA_HEIGHT - 2; ++y0) {
    for (int x0 = 2; x0 < ARENA_WIDTH - 2; ++x0) {
      std::vector<Cell> stroke;
      for (int i = 0; i < STROKE_CELLS; ++i) {
        const Cell cell{x0 + i * dx, y0 + i * dy};
        if (cell.first >= ARENA_WIDTH - 2 || cell.second >= ARENA_HEIGHT - 2 ||
            std::find(agents.begin(), agents.end(), cell) != agents.end()) {
          break;
        }
        stroke.push_back(cell);
      }
      if (stroke.size() == STROKE_CELLS) return stroke;
    }
  }
  return {};
}

struct StrokeCase {
  const char* name;
  int dx, dy;
  int cells_per_second;
  int cells_per_report;
};

class StrokeInTheWindow : public ::testing::TestWithParam<StrokeCase> {
 protected:
  XvfbDisplay display_{"1024x768x24"};
};

TEST_P(StrokeInTheWindow, WallsEveryCellItCrosses) {
  if (!display_.trouble().empty()) GTEST_SKIP() << display_.trouble();
  const StrokeCase& c = GetParam();
  const std::vector<Cell> stroke = free_stroke(c.dx, c.dy);
  ASSERT_EQ(stroke.size(), std::size_t{STROKE_CELLS}) << "no free line";

  const std::string record = temp_path(std::string(c.name) + ".txt");
  WindowSession session(display_,
                        {"--record", record, "--scale", std::to_string(SCALE)},
                        temp_path(std::string(c.name) + ".log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  const auto recorded = [&](const std::string& line) {
    return session.wait_for_file(record, [&](const std::string& text) {
      return text.find(line) != std::string::npos;
    });
  };

  ASSERT_TRUE(test_support::draw_stroke(
      session, record, stroke, c.cells_per_second, SCALE, c.cells_per_report))
      << "the program did not see every cell of the stroke";

  // The window's screenshot, which it names in its title.
  std::string failure;
  const test_support::WindowShot shot =
      test_support::take_window_screenshot(session, failure);
  ASSERT_GT(shot.width, 0u) << failure;
  ASSERT_EQ(shot.width * 3, shot.height * 4) << "at 4:3";

  // Esc: the program ends, the window closes, the process exits, promptly.
  // Only the press: the window may be gone before a release could follow.
  ASSERT_TRUE(session.xdotool("keydown --window %w Escape"))
      << session.failure();
  ASSERT_TRUE(recorded("\nkey 0x011B\n"));
  EXPECT_TRUE(session.wait_until_gone(ESCAPE_LIMIT))
      << "the window should close as the program ends\n"
      << session.failure();
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
      << session.failure();

  const std::string script = test_support::read_file(record);
  std::filesystem::remove(record);
  const std::int64_t window_passes = test_support::recorded_passes(script);
  ASSERT_GT(window_passes, 0) << "the recording is not complete";
  std::string dumped = script;
  dumped.insert(dumped.rfind("key 0x011B"), "screen\n");
  const test_support::Replay replay = test_support::replay_headless(dumped);
  ASSERT_EQ(replay.status, 0) << replay.err;
  ASSERT_GE(replay.out.size(), 202u);
  EXPECT_EQ(test_support::passes_in(replay.out.back()), window_passes)
      << "the replay should run as many passes as the window did";
  const std::vector<std::string> screen(replay.out.begin() + 1,
                                        replay.out.begin() + 201);
  int gaps = 0;
  for (const Cell& cell : stroke) {
    const bool in_replay = test_support::dumped_colour(
                               screen, cell.first, cell.second) == COLOUR_WALL;
    const bool in_shot = shot.is(cell.first, cell.second, COLOUR_WALL);
    if ((!in_replay || !in_shot) && ++gaps <= 5) {
      ADD_FAILURE() << "cell " << cell.first << "," << cell.second
                    << " is no wall" << (in_replay ? "" : " in the replay")
                    << (in_shot ? "" : " in the screenshot");
    }
  }
  EXPECT_EQ(gaps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Window, StrokeInTheWindow,
    ::testing::Values(
        StrokeCase{"Straight125CellsASecond", 1, 0, 125, 1},
        StrokeCase{"Diagonal200CellsASecond", 1, 1, 200, 1},
        // At 700 cells a second a report comes about every 12 cells at the
        // usual 60 reports a second; the walk joins them.
        StrokeCase{"Straight700CellsASecond", 1, 0, 700, 12},
        StrokeCase{"JumpsOfEightCells", 1, 0, 700, 8},
        StrokeCase{"DiagonalJumpsOfFortyCells", 1, 1, 700, 40}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
