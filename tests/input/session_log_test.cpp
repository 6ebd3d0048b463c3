// Going back in time as the window does it: a session's input kept in a
// log, the program run again from power-on on that input to an earlier
// pass, stepped on from there, and the session gone on from there with new
// input, its recording written again from the log.
#include "frontends/input/session_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/input/machine_input.h"
#include "frontends/input/recorder.h"
#include "frontends/input/script_feeder.h"
#include "frontends/input/wall_drawing.h"
#include "pc/front_end.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "support/program_runner.h"
#include "tools/replay/runner.h"

namespace input {
namespace {

constexpr std::uint16_t SPACE = 0x3920;

// The world a check shows: grids, agent table and screen.
struct World {
  std::vector<std::uint8_t> bytes;
  bool operator==(const World&) const = default;
};

World world_now() {
  World world;
  const auto add = [&world](const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    world.bytes.insert(world.bytes.end(), p, p + size);
  };
  add(handrail::occupancy_grid, sizeof handrail::occupancy_grid);
  add(handrail::mark_grid, sizeof handrail::mark_grid);
  add(handrail::agents, sizeof handrail::agents);
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(screen.data());
  add(screen.data(), screen.size());
  return world;
}

// A person at the window: walls drawn, simulation mode, goals clicked and
// dragged now and then, from a seed.
class Person {
 public:
  explicit Person(std::uint32_t seed) : random_(seed) {}
  void act(MachineInput& machine, std::int64_t check) {
    if (check == 300) machine.key(check, SPACE);
    if (check < 300) {
      x_ = std::clamp(x_ + pick(-1, 1), 1, 118);
      y_ = std::clamp(y_ + pick(-1, 1), 1, 126);
      machine.mouse(check, x_, y_, pick(0, 3) == 0 ? 0 : 1);
      return;
    }
    if (pick(0, 120) == 0) {
      x_ = pick(1, 118);
      y_ = pick(1, 126);
      held_ = pick(1, 10);
    }
    machine.mouse(check, x_, y_, held_ > 0 ? 1 : 0);
    if (held_ > 0) --held_;
  }

 private:
  int pick(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }
  std::mt19937 random_;
  int x_ = 60, y_ = 60, held_ = 0;
};

constexpr std::int64_t END = 3000;  // Esc at this check

TEST(GoingBack, RunAgainToAPassThenOnGivesTheSameWorld) {
  // The session as it happened, with the world at every 100th check.
  SessionLog log;
  std::ostringstream recording;
  std::map<std::int64_t, World> seen;
  {
    Recorder recorder(recording);
    MachineInput machine(&recorder, &log);
    Person person(5);
    test_support::run_program([&](std::int64_t check) {
      if (check % 100 == 0) seen[check] = world_now();
      if (check == END) {
        machine.key(check, handrail::KEY_ESCAPE);
        return;
      }
      person.act(machine, check);
    });
  }
  // Back to check 1500 (300 ticks before 3000), then stepping on through
  // the log's input: every world on the way is the one first seen.
  log.start();
  std::int64_t compared = 0;
  test_support::run_program([&](std::int64_t check) {
    if (check >= 1500 && seen.count(check)) {
      EXPECT_TRUE(world_now() == seen[check]) << "check " << check;
      ++compared;
    }
    log.feed(check);
  });
  EXPECT_EQ(compared, 16);
}

// Going on from check 1500 with other input: the log drops what followed,
// the recording written again from it replays headless to the screen the
// session that went on showed.
TEST(GoingBack, GoingOnLeavesARecordingThatReplaysToTheSession) {
  SessionLog log;
  {
    MachineInput machine(nullptr, &log);
    Person person(6);
    test_support::run_program([&](std::int64_t check) {
      if (check == END) {
        machine.key(check, handrail::KEY_ESCAPE);
        return;
      }
      person.act(machine, check);
    });
  }
  constexpr std::int64_t FROM = 1500;
  std::ostringstream recording;
  std::vector<std::uint8_t> last_screen(pc::FRAME_BUFFER_BYTES);
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<MachineInput> input;
  Person other(77);
  log.start();
  test_support::run_program([&](std::int64_t check) {
    if (pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) {
      pc::screen_without_cursor(last_screen.data());
    }
    if (check < FROM) {
      log.feed(check);
      return;
    }
    if (check == FROM) {  // as the window goes on from the past
      log.drop_from(check);
      recorder = std::make_unique<Recorder>(recording);
      log.write_to(*recorder);
      input = std::make_unique<MachineInput>(recorder.get(), &log);
    }
    if (check == END + 500) {
      input->key(check, handrail::KEY_ESCAPE);
      return;
    }
    other.act(*input, check);
  });
  recorder->ended(pc::key_checks_answered());

  std::vector<std::uint8_t> replayed(pc::FRAME_BUFFER_BYTES);
  std::istringstream script(recording.str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = replay::run_script(script, "r.txt", out, err, [&] {
    if (pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) {
      pc::screen_without_cursor(replayed.data());
    }
  });
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_TRUE(replayed == last_screen);
  EXPECT_NE(out.str().find("passes=" + std::to_string(END + 500)),
            std::string::npos)
      << out.str();
}

// Back one movement tick: to the tick before the one on show, whether the
// check shown is the one that saw that tick or a later one between ticks
// (paused between passes, or long after, in edit mode).
TEST(GoingBack, OneTickBackIsTheTickBeforeTheOneOnShow) {
  const std::vector<std::int64_t> ticks = {7, 12, 17, 22};
  const struct {
    std::int64_t now;
    std::int64_t target;
  } cases[] = {{1, 0},   {7, 0},   {8, 0},   {11, 0},  {12, 7},  {13, 7},
               {17, 12}, {18, 12}, {21, 12}, {22, 17}, {23, 17}, {90, 17}};
  for (const auto& c : cases) {
    EXPECT_EQ(tick_check_before(ticks, c.now), c.target) << "at " << c.now;
  }
  EXPECT_EQ(tick_check_before({}, 50), 0);
}

// The last stroke of this visit to a mode: the last press from nothing
// held, when no key came after it.
TEST(Undo, TheLastStrokeBeganAtTheLastPressFromNothingHeld) {
  struct Step {
    std::int64_t check;
    bool key;
    int buttons;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::optional<std::int64_t> start;
  } cases[] = {
      {"nothing", {}, std::nullopt},
      {"no press", {{1, false, 0}, {2, false, 0}}, std::nullopt},
      {"one stroke",
       {{1, false, 0}, {3, false, 1}, {4, false, 1}, {5, false, 0}},
       3},
      {"two strokes",
       {{3, false, 1},
        {4, false, 0},
        {8, false, 1},
        {9, false, 1},
        {10, false, 0}},
       8},
      {"a second button on the way",
       {{3, false, 1}, {4, false, 3}, {5, false, 1}, {6, false, 0}},
       3},
      {"held still", {{3, false, 1}, {4, false, 1}}, 3},
      {"a first entry held", {{1, false, 2}}, 1},
      {"a key since",
       {{3, false, 1}, {4, false, 0}, {5, true, 0}},
       std::nullopt},
      {"a stroke after the key",
       {{3, false, 1}, {4, false, 0}, {5, true, 0}, {6, false, 1}},
       6},
  };
  for (const auto& c : cases) {
    SessionLog log;
    for (const Step& step : c.steps) {
      if (step.key) {
        log.key(step.check, SPACE);
      } else {
        log.mouse(step.check, 10, 10, step.buttons);
      }
    }
    EXPECT_EQ(log.last_stroke_start(), c.start) << c.name;
  }
}

// Walls drawn in edit mode, stroke by stroke along row 40 from x = 20.
struct Strokes {
  // stroke i draws cells 20 + 10 i .. 25 + 10 i, pressed at check 10 + 20 i.
  void act(MachineInput& machine, std::int64_t check, int count) {
    for (int i = 0; i < count; ++i) {
      const std::int64_t at = 10 + 20 * i;
      if (check >= at && check <= at + 5) {
        machine.mouse(check, 20 + 10 * i + static_cast<int>(check - at), 40, 1);
      }
      if (check == at + 6) machine.mouse(check, 25 + 10 * i, 40, 0);
    }
  }
};

// The walls on row 40, x 20..59, as the program holds them now.
std::string walls_on_row() {
  std::string row;
  for (int x = 20; x < 60; ++x) {
    row += handrail::occupancy_grid[x][40] == handrail::WALL_CELL ? '#' : '.';
  }
  return row;
}

// The headless replay of a recording: its walls on the row.
std::string replayed_row(const std::string& recording) {
  std::istringstream script(recording);
  std::ostringstream out;
  std::ostringstream err;
  std::string row;
  EXPECT_EQ(replay::run_script(script, "recording", out, err,
                               [&] { row = walls_on_row(); }),
            0)
      << err.str();
  return row;
}

// Undo as the window does it: the log dropped from the last stroke's
// check, the program run again to there and gone on. The world is the one
// before the stroke, a second undo takes the stroke before, and the
// recording written again replays to the same walls.
TEST(Undo, RunningAgainWithoutTheLastStrokeLeavesTheWorldBeforeIt) {
  constexpr std::int64_t DONE = 80;  // three strokes drawn by then
  SessionLog log;
  std::string before_third, before_second;
  {
    MachineInput machine(nullptr, &log);
    Strokes strokes;
    test_support::run_program([&](std::int64_t check) {
      if (check == 30) before_second = walls_on_row();
      if (check == 50) before_third = walls_on_row();
      if (check == DONE) {
        machine.key(check, handrail::KEY_ESCAPE);
        return;
      }
      strokes.act(machine, check, 3);
    });
  }
  log.drop_from(DONE);  // the Esc: the session goes on
  for (const std::string& expected : {before_third, before_second}) {
    const std::optional<std::int64_t> from = log.last_stroke_start();
    ASSERT_TRUE(from.has_value());
    log.drop_from(*from);
    std::ostringstream recording;
    std::string after;
    log.start();
    {
      Recorder recorder(recording);
      log.write_to(recorder);
      test_support::run_program([&](std::int64_t check) {
        if (check < *from) {
          log.feed(check);
          return;
        }
        if (check == *from + 20) {  // gone on a while, the walls kept
          after = walls_on_row();
          recorder.key(check, handrail::KEY_ESCAPE);
          pc::type_key(handrail::KEY_ESCAPE);
        }
      });
      recorder.ended(pc::key_checks_answered());
    }
    EXPECT_EQ(after, expected);
    EXPECT_NE(after.find('#'), std::string::npos) << "the earlier strokes";
    EXPECT_EQ(replayed_row(recording.str()), expected);
  }
}

// Clear walls: the drawing fed as the window feeds a first script, through
// the machine's input into the recording; every wall goes, one a pass, and
// the replay clears them too.
TEST(ClearWalls, ErasesEveryWallThroughTheEditModeAndIsRecorded) {
  std::ostringstream recording;
  std::string before, after;
  std::int64_t cleared_at = 0;
  std::size_t erased = 0;
  {
    Recorder recorder(recording);
    SessionLog log;
    MachineInput machine(&recorder, &log);
    Strokes strokes;
    std::unique_ptr<ScriptFeeder> clearing;
    test_support::run_program([&](std::int64_t check) {
      if (check == 80) {
        before = walls_on_row();
        WallDrawing drawing = clearing_walls(false);
        erased = static_cast<std::size_t>(drawing.erased);
        clearing = std::make_unique<ScriptFeeder>(std::move(drawing.commands));
      }
      if (clearing != nullptr) {
        if (clearing->feed(check, machine)) return;
        clearing.reset();
        cleared_at = check;
        after = walls_on_row();
        machine.key(check, handrail::KEY_ESCAPE);
        return;
      }
      strokes.act(machine, check, 3);
    });
    recorder.ended(pc::key_checks_answered());
  }
  EXPECT_EQ(before, "######....######....######..............");
  EXPECT_EQ(erased, 18u);
  EXPECT_EQ(after, std::string(40, '.'));
  for (int x = 1; x <= 118; ++x) {
    for (int y = 1; y <= 126; ++y) {
      EXPECT_NE(handrail::occupancy_grid[x][y], handrail::WALL_CELL);
    }
  }
  // As fast as a world is drawn: about a pass a wall.
  EXPECT_LE(cleared_at - 80, 3 * static_cast<std::int64_t>(erased));
  EXPECT_EQ(replayed_row(recording.str()), std::string(40, '.'));
}

}  // namespace
}  // namespace input
