// The window started with --world under Xvfb: back in time is refused
// while the window still draws the world through the program (the drawing
// would be played twice), and works once the person has taken over; the
// session then ends as it went, every pass in its recording.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/headless_replay.h"
#include "support/scratch_dir.h"
#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/x_client.h"
#include "support/xvfb_display.h"
#include "tools/maps/generators.h"
#include "tools/maps/map_file.h"
#include "tools/maps/map_writer.h"

namespace {

using test_support::lines_of;
using test_support::WindowSession;
using test_support::XvfbDisplay;

constexpr int SCALE = 2;
constexpr int ARENA_WIDTH = 120;
constexpr int ARENA_HEIGHT = 128;

std::size_t mouse_lines(const std::string& text) {
  std::size_t count = 0;
  for (const std::string& line : lines_of(text)) {
    count += line.rfind("mouse ", 0) == 0;
  }
  return count;
}

// The drawing's presses: lines with the left button down.
std::size_t presses(const std::string& text) {
  std::size_t count = 0;
  for (const std::string& line : lines_of(text)) {
    count += line.rfind("mouse ", 0) == 0 && line.size() > 2 &&
             line.compare(line.size() - 2, 2, " 1") == 0;
  }
  return count;
}

std::int64_t script_passes(const std::string& text) {
  std::int64_t passes = 0;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("passes ", 0) == 0) passes += std::atoll(line.c_str() + 7);
  }
  return passes;
}

// The program held where it is (SIGSTOP) until the object goes: what the
// window is sent meanwhile waits for it in the X server.
class HeldProgram {
 public:
  explicit HeldProgram(WindowSession& session) : session_(session) {
    session_.process().signal(SIGSTOP);
  }
  ~HeldProgram() { session_.process().signal(SIGCONT); }
  HeldProgram(const HeldProgram&) = delete;
  HeldProgram& operator=(const HeldProgram&) = delete;

 private:
  WindowSession& session_;
};

class WorldDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.trouble().empty()) GTEST_SKIP() << display_.trouble();
  }
  XvfbDisplay display_{"1024x768x24"};
  test_support::ScratchDir scratch_{"handrail_world_drawing"};
};

TEST_F(WorldDrawing, BackInTimeIsRefusedUntilTheWorldIsDrawn) {
  // Blocks over nine tenths of the interior: a drawing of some 13,000
  // passes, long enough to be caught in the middle.
  const std::string map_path = scratch_ / "blocks.map";
  maps::MazeRequest maze;
  maze.kind = maps::MazeKind::blocks;
  maze.seed = 1;
  maze.corridor = 1;
  maze.density_percent = 90;
  std::string error;
  ASSERT_TRUE(maps::save_map_file(maps::generate_maze(maze), map_path,
                                  files::OutputRules::replacing(), error))
      << error;
  const auto drawing = maps::start_script_for_map(map_path, maps::Fit::center,
                                                  "the test", error);
  ASSERT_TRUE(drawing) << error;
  const std::size_t drawing_mice = mouse_lines(drawing->text);
  const std::int64_t drawing_passes = script_passes(drawing->text);

  const std::string record = scratch_ / "session.txt";
  WindowSession session(display_,
                        {"--world", map_path, "--record", record, "--scale",
                         std::to_string(SCALE)},
                        scratch_ / "handrail.log");
  // The window shows before the program starts; the title names no mode
  // until the drawing is over.
  ASSERT_TRUE(session.wait_until_shown("handrail")) << session.failure();
  {
    const HeldProgram held(session);
    // The recording gets the drawing line by line as it goes.
    const std::size_t drawn = mouse_lines(test_support::read_file(record));
    if (drawn >= drawing_mice) {
      GTEST_SKIP() << "the drawing was over before the window could be held";
    }
    // Paused, Ctrl+Alt+B would step back: both taken by the window during
    // the drawing, as soon as the program goes on.
    ASSERT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
    ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+b"))
        << session.failure();
  }
  // The drawing ends as it would have, and the window then stands paused at
  // the person's first pass, where it was when the drawing ended.
  const std::optional<std::string> paused =
      session.wait_for_title([](const std::string& t) {
        return t.find("paused") != std::string::npos;
      });
  ASSERT_TRUE(paused) << session.failure();
  EXPECT_EQ(paused->find("back in time"), std::string::npos) << *paused;
  EXPECT_NE(paused->find("edit mode"), std::string::npos) << *paused;
  EXPECT_EQ(test_support::passes_in_title(*paused), drawing_passes) << *paused;
  EXPECT_EQ(mouse_lines(test_support::read_file(record)), drawing_mice)
      << "the whole drawing, once";

  // Going on, the agents sent to a goal, paused again: now it steps back.
  ASSERT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
  ASSERT_TRUE(session.wait_for_title([](const std::string& t) {
    return t.find("paused") == std::string::npos;
  })) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w space")) << session.failure();
  ASSERT_TRUE(session.wait_for_title_part("simulation mode"))
      << session.failure();
  ASSERT_TRUE(
      session.xdotool(test_support::pointer_to({60, 64}, SCALE) + "click 1"))
      << session.failure();
  ASSERT_TRUE(session.wait_for_file(record, [](const std::string& text) {
    return text.find(test_support::mouse_line({60, 64}, 0)) !=
           std::string::npos;
  })) << test_support::read_file(record);
  ASSERT_TRUE(session.wait_for_more_passes(100)) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
  ASSERT_TRUE(session.wait_for_title_part("paused")) << session.failure();
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+b"))
      << session.failure();
  ASSERT_TRUE(session.wait_for_title_part("back in time at tick "))
      << session.failure();
  // Going on from the past rewrites the recording from what was kept.
  ASSERT_TRUE(session.xdotool("key --window %w Pause")) << session.failure();
  ASSERT_TRUE(session.wait_for_title([](const std::string& t) {
    return t.find("paused") == std::string::npos &&
           t.find("back in time") == std::string::npos;
  })) << session.failure();
  ASSERT_TRUE(session.wait_for_more_passes(100)) << session.failure();
  const std::int64_t shown = test_support::passes_in_title(session.title());

  ASSERT_TRUE(x_client::ask_window_to_close(display_.name(), session.window()));
  ASSERT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0)
      << session.failure();

  // The recording has the drawing once, and replays to the very pass count
  // the window ran, with the world's walls drawn.
  std::string script = test_support::read_file(record);
  EXPECT_EQ(presses(script.substr(0, script.find("key 0x3920"))),
            presses(drawing->text))
      << "the drawing should be in the recording once, before the person's";
  const std::int64_t ran = test_support::recorded_passes(script);
  ASSERT_GE(ran, shown) << "the recording should be complete";
  const std::size_t escape = script.rfind("key 0x011B");
  ASSERT_NE(escape, std::string::npos) << script;
  script.insert(escape, "screen\n");
  const test_support::Replay replay = test_support::replay_headless(script);
  ASSERT_EQ(replay.status, 0) << replay.err;
  ASSERT_GE(replay.out.size(), 1u + ARENA_HEIGHT);
  EXPECT_EQ(test_support::passes_in(replay.out.back()), ran);
  int walls = 0;
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 1; x + 1 < ARENA_WIDTH; ++x) {
      walls += y > 0 && y + 1 < ARENA_HEIGHT && replay.out[1 + y][x] == '3';
    }
  }
  EXPECT_GT(walls, 10'000) << "the world's walls should be drawn";
}

}  // namespace
