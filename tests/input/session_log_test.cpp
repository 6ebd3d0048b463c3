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

}  // namespace
}  // namespace input
