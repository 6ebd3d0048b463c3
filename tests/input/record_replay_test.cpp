// Recording: the script's text, its flushing, and the proof that a session
// replayed by the headless runner ends in exactly the state it ended in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/input/host_pointer.h"
#include "frontends/input/machine_input.h"
#include "frontends/input/person_input.h"
#include "frontends/input/recorder.h"
#include "frontends/input/script_feeder.h"
#include "pc/front_end.h"
#include "pc/machine_reads.h"
#include "shell/world_state.h"
#include "support/program_runner.h"
#include "tools/replay/dumps.h"
#include "tools/replay/runner.h"
#include "tools/replay/script.h"

namespace {

using input::MachineInput;
using input::Recorder;

// The script text without its comment lines.
std::string commands_of(const std::string& script) {
  std::istringstream in(script);
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') out += line + "\n";
  }
  return out;
}

TEST(Recorder, SeparatesTheChecksOfChangesByPasses) {
  std::ostringstream out;
  Recorder recorder(out);
  recorder.mouse(1, 60, 61, 1);  // before the first check: no passes line
  recorder.key(1, 0x3920);
  recorder.mouse(2, 62, 61, 1);
  recorder.key(9, 0x011B);
  recorder.mouse(9, 0, 199, 0);
  recorder.ended(12);  // the program left during pass 12
  EXPECT_EQ(commands_of(out.str()),
            "mouse 60 61 1\n"
            "key 0x3920\n"
            "passes 1\n"
            "mouse 62 61 1\n"
            "passes 7\n"
            "key 0x011B\n"
            "mouse 0 199 0\n"
            "passes 4\n");
}

TEST(Recorder, ASessionWithoutInputIsItsPasses) {
  std::ostringstream out;
  Recorder recorder(out);
  recorder.ended(1);
  EXPECT_EQ(commands_of(out.str()), "passes 1\n");
}

TEST(Recorder, SplitsRunsLongerThanALineMayGrant) {
  std::ostringstream out;
  Recorder recorder(out);
  recorder.key(1 + 2 * input::MAX_PASSES_PER_LINE + 5, 0x1E61);
  EXPECT_EQ(commands_of(out.str()),
            "passes 2147483647\npasses 2147483647\npasses 5\nkey 0x1E61\n");
}

TEST(Recorder, HasEveryLineOnDiskAsSoonAsItIsWritten) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("handrail-recorder-" + std::to_string(::getpid()) + ".txt");
  auto on_disk = [&] {
    std::ifstream in(path);
    return commands_of(std::string(std::istreambuf_iterator<char>(in), {}));
  };
  {
    std::ofstream file(path);
    Recorder recorder(file);
    recorder.mouse(1, 5, 6, 0);
    EXPECT_EQ(on_disk(), "mouse 5 6 0\n");
    recorder.key(3, 0x1C0D);
    EXPECT_EQ(on_disk(), "mouse 5 6 0\npasses 2\nkey 0x1C0D\n");
  }
  std::filesystem::remove(path);
}

TEST(MachineInput, AppliesAndRecordsOnlyChanges) {
  std::ostringstream out;
  Recorder recorder(out);
  MachineInput machine(&recorder);
  std::int64_t pointer_at_check_4 = -1;
  test_support::run_program([&](std::int64_t check) {
    if (check <= 3) machine.mouse(check, 40, 50, 0);  // the same at 1..3
    if (check == 4) {
      machine.mouse(check, 300, 50, 1);
      pointer_at_check_4 = pc::mouse_x_units();
    }
    if (check == 5) machine.key(check, 0x011B);
  });
  EXPECT_EQ(commands_of(out.str()),
            "mouse 40 50 0\npasses 3\nmouse 300 50 1\npasses 1\nkey 0x011B\n");
  // The pixel the host pointer is over is recorded; the driver clamped it.
  EXPECT_EQ(pointer_at_check_4, 2 * handrail::INTERIOR_MAX_X);
}

// What a session leaves behind, for comparing two runs.
struct FinalState {
  std::string agents;
  std::string screen;
  std::string machine;  // the "ended" line
  std::int64_t walls = 0;
};

FinalState final_state() {
  FinalState state;
  std::ostringstream agents;
  replay::print_agents(agents);
  state.agents = agents.str();
  std::vector<std::uint8_t> pixels(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(pixels.data());
  state.screen = replay::screen_text(pixels.data());
  std::ostringstream machine;
  replay::print_machine_line(machine, "ended");
  state.machine = machine.str();
  for (const auto& column : handrail::occupancy_grid) {
    for (std::int32_t cell : column) state.walls += cell == handrail::WALL_CELL;
  }
  return state;
}

// A person's session as what they do at which check: drawing a wall with
// a drag, erasing a cell of it with the other button, clicks, a flood of
// keys that overflows the buffer, a pointer far outside the arena, and Esc
// with a mouse move at the same check.
using Action = std::function<void(MachineInput&, std::int64_t check)>;

std::multimap<std::int64_t, Action> session() {
  std::multimap<std::int64_t, Action> actions;
  auto mouse = [&](std::int64_t at, int x, int y, int b) {
    actions.emplace(
        at, [=](MachineInput& m, std::int64_t c) { m.mouse(c, x, y, b); });
  };
  auto key = [&](std::int64_t at, std::uint16_t code) {
    actions.emplace(at,
                    [=](MachineInput& m, std::int64_t c) { m.key(c, code); });
  };
  mouse(1, 60, 40, 1);
  for (int step = 1; step <= 30; ++step) mouse(1 + step, 60, 40 + step, 1);
  mouse(32, 60, 70, 0);
  mouse(40, 300, 190, 2);  // outside the interior: the limits clamp it
  mouse(41, 60, 55, 2);    // erase one cell of the wall
  mouse(42, 60, 55, 0);
  key(50, 0x3920);  // simulation
  mouse(51, 90, 55, 1);
  mouse(54, 90, 55, 0);
  for (int n = 0; n < 20; ++n) key(1500, 0x1E61);  // 15 fit, 5 are dropped
  key(1600, 0x3920);
  mouse(1601, 20, 100, 1);
  mouse(1602, 20, 100, 0);
  key(4000, 0x011B);
  mouse(4000, 0, 0, 0);
  return actions;
}

TEST(RecordAndReplay, TheReplayEndsInTheStateTheSessionEndedIn) {
  const auto actions = session();
  std::ostringstream recording;
  {
    Recorder recorder(recording);
    MachineInput machine(&recorder);
    test_support::run_program([&](std::int64_t check) {
      auto [first, last] = actions.equal_range(check);
      for (auto it = first; it != last; ++it) it->second(machine, check);
    });
    recorder.ended(pc::key_checks_answered());
  }
  const FinalState live = final_state();
  ASSERT_GT(live.walls, 20) << "the session should leave a wall behind";

  std::istringstream script(recording.str());
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(replay::run_script(script, "recording", out, err), 0)
      << err.str() << recording.str();
  const FinalState replayed = final_state();
  EXPECT_EQ(replayed.machine, live.machine);
  EXPECT_EQ(out.str(), live.machine) << "only the ended line is printed";
  EXPECT_EQ(replayed.agents, live.agents);
  EXPECT_EQ(replayed.screen, live.screen);
  EXPECT_EQ(replayed.walls, live.walls);
}

TEST(RecordAndReplay, AScreenDumpInsertedBeforeTheEndShowsTheLastScreen) {
  // How the window test compares a screenshot: a "screen" line put in just
  // before the batch that holds the closing Esc shows the world as the pass
  // before it left it.
  std::ostringstream recording;
  std::string screen_before_escape;
  {
    Recorder recorder(recording);
    MachineInput machine(&recorder);
    test_support::run_program([&](std::int64_t check) {
      if (check == 1) machine.mouse(check, 30, 30, 1);
      if (check == 2) machine.mouse(check, 31, 31, 0);
      if (check == 3) machine.key(check, 0x3920);
      if (check == 4) machine.mouse(check, 50, 20, 1);
      if (check == 5) machine.mouse(check, 50, 20, 0);
      if (check == 700) {
        std::vector<std::uint8_t> pixels(pc::FRAME_BUFFER_BYTES);
        pc::screen_without_cursor(pixels.data());
        screen_before_escape = replay::screen_text(pixels.data());
        machine.key(check, 0x011B);
      }
    });
    recorder.ended(pc::key_checks_answered());
  }
  std::string script = recording.str();
  const std::size_t escape = script.rfind("key 0x011B");
  ASSERT_NE(escape, std::string::npos);
  script.insert(escape, "screen\n");
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(replay::run_script(in, "recording", out, err), 0) << err.str();
  EXPECT_EQ(out.str().substr(0, 7), "screen\n");
  EXPECT_EQ(out.str().substr(7, screen_before_escape.size()),
            screen_before_escape);
}

// A stroke reported once a frame of five passes, each report a jump of so
// many cells along a row: at 700 cells a second (about 12 cells a frame at
// 60 frames a second), and jumps of 8 and 40 cells. Fed as the window and
// the page feed it, every cell of the stroke is walled, the walk catching
// up over the passes after the last report; the recording replays to the
// same walls.
struct FramedStroke {
  const char* name;
  int cells_per_report;
};

class StrokeThroughFrames : public ::testing::TestWithParam<FramedStroke> {};

TEST_P(StrokeThroughFrames, WallsEveryCellItWentOver) {
  constexpr int PASSES_PER_FRAME = 5;
  constexpr int FIRST = 10;
  constexpr int LAST = 109;
  const input::Rect screen_at_one{0, 0, input::SCREEN_WIDTH,
                                  input::SCREEN_HEIGHT};
  const FramedStroke& c = GetParam();
  std::ostringstream recording;
  int row = -1;
  std::vector<std::int32_t> walls_live;
  {
    Recorder recorder(recording);
    MachineInput machine(&recorder);
    input::PersonInput person;
    int x = FIRST;
    bool released = false;
    test_support::run_program([&](std::int64_t check) {
      if (check == 1) {  // a row with no agent on the stroke's columns
        for (int y = 1; y < handrail::ARENA_HEIGHT - 1 && row < 0; ++y) {
          bool free = true;
          for (int cx = FIRST; cx <= LAST; ++cx) {
            free = free && handrail::occupancy_grid[cx][y] == 0;
          }
          if (free) row = y;
        }
        if (row < 0) {
          machine.key(check, 0x011B);
          return;
        }
        person.pointer_pressed(pc::MOUSE_BUTTON_LEFT, FIRST, row);
      } else if ((check - 1) % PASSES_PER_FRAME == 0 && !released) {
        x = std::min(LAST, x + c.cells_per_report);
        person.pointer_moved(x, row);
        if (x == LAST) {
          person.pointer_released(pc::MOUSE_BUTTON_LEFT, LAST, row);
          released = true;
        }
      }
      person.feed_pointer(check, screen_at_one, machine);
      if (check == 400) {
        for (int cx = FIRST; cx <= LAST; ++cx) {
          walls_live.push_back(handrail::occupancy_grid[cx][row]);
        }
        machine.key(check, 0x011B);
      }
    });
    recorder.ended(pc::key_checks_answered());
  }
  ASSERT_GE(row, 0) << "no free row";
  ASSERT_EQ(walls_live.size(), std::size_t{LAST - FIRST + 1});
  for (int i = 0; i <= LAST - FIRST; ++i) {
    EXPECT_EQ(walls_live[i], handrail::WALL_CELL)
        << "cell " << FIRST + i << "," << row << " left free";
  }
  std::istringstream script(recording.str());
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(replay::run_script(script, "recording", out, err), 0) << err.str();
  for (int i = 0; i <= LAST - FIRST; ++i) {
    EXPECT_EQ(handrail::occupancy_grid[FIRST + i][row], walls_live[i])
        << "replayed cell " << FIRST + i << "," << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RecordAndReplay, StrokeThroughFrames,
    ::testing::Values(FramedStroke{"SevenHundredCellsASecond", 12},
                      FramedStroke{"JumpsOfEight", 8},
                      FramedStroke{"JumpsOfForty", 40}),
    [](const auto& info) { return std::string(info.param.name); });

// A script fed first (a world's walls, say) takes each line at the check
// the headless runner would; a person's session then goes on from there,
// and the recording of both replays to the state they ended in.
TEST(RecordAndReplay, AScriptFedFirstActsAsTheRunnerWouldAndIsRecorded) {
  const std::string first =
      "mouse 30 30 1\npasses 1\nmouse 31 30 1\npasses 1\nmouse 32 30 1\n"
      "passes 2\nagents\nmouse 32 30 0\nkey 0x3920\npasses 1\n"
      "mouse 40 90 1\npasses 7\nmouse 40 90 0\nkey 0x3920\npasses 3\n";
  std::istringstream lines(first);
  replay::Script script = replay::read_script(lines);
  ASSERT_FALSE(script.error);

  // The script alone, headless: the runner types Esc where it runs out.
  std::istringstream alone(first);
  std::ostringstream ignored;
  ASSERT_EQ(replay::run_script(alone, "first", ignored, ignored), 0);
  const FinalState by_runner = final_state();

  for (const bool person_after : {false, true}) {
    std::ostringstream recording;
    Recorder recorder(recording);
    MachineInput machine(&recorder);
    input::ScriptFeeder feeder(script.commands);
    std::int64_t person_from = 0;
    test_support::run_program([&](std::int64_t check) {
      if (feeder.feed(check, machine)) return;
      if (person_from == 0) person_from = check;
      if (person_after && check < person_from + 3) {
        machine.mouse(check, 70, 70 + static_cast<int>(check - person_from), 1);
        return;
      }
      machine.key(check, 0x011B);
    });
    recorder.ended(pc::key_checks_answered());
    const FinalState live = final_state();
    EXPECT_EQ(person_from, 1 + 1 + 1 + 2 + 1 + 7 + 3) << "every passes ran";
    EXPECT_TRUE(feeder.done());
    if (!person_after) {
      EXPECT_EQ(live.machine, by_runner.machine);
      EXPECT_EQ(live.screen, by_runner.screen);
      EXPECT_EQ(live.agents, by_runner.agents);
    } else {
      EXPECT_EQ(live.walls, by_runner.walls + 3) << "the person's three cells";
    }
    std::istringstream replay(recording.str());
    ASSERT_EQ(replay::run_script(replay, "recording", ignored, ignored), 0)
        << recording.str();
    const FinalState replayed = final_state();
    EXPECT_EQ(replayed.machine, live.machine);
    EXPECT_EQ(replayed.screen, live.screen);
    EXPECT_EQ(replayed.agents, live.agents);
  }
}

}  // namespace
