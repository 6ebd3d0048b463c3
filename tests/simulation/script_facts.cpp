// Script runs and their dumps.
#include "script_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/replay/runner.h"

namespace simulation_test {
namespace {

constexpr int SCREEN_ROWS = 200;
constexpr int SCREEN_COLUMNS = 320;

// Always returns 100 entries: once a read fails, the remaining agents stay all zero, and the
// failed stream also ends the caller's loop.
AgentsDump read_agents(std::istream& in) {
  AgentsDump dump;
  for (int i = 0; i < 100; ++i) {
    AgentLine a{};
    in >> a.id >> a.x >> a.y >> a.leg_x >> a.leg_y >> a.goal_x >> a.goal_y >>
        a.wall_x >> a.wall_y >> a.heading >> a.follow >> a.leg_steps;
    dump.push_back(a);
  }
  // The last >> stops before its newline; left there, it would reach the caller as an empty,
  // unexpected line.
  std::string rest;
  std::getline(in, rest);
  return dump;
}

std::string read_screen(std::istream& in) {
  std::string screen;
  std::string row;
  for (int i = 0; i < SCREEN_ROWS && std::getline(in, row); ++i) {
    // A row of the wrong length fails the test but is still joined on, which shifts every later
    // row for screen_at.
    EXPECT_EQ(row.size(), static_cast<std::size_t>(SCREEN_COLUMNS));
    screen += row;
  }
  return screen;
}

}  // namespace

std::string script_path(const std::string& name) {
  return std::string(SIMULATION_SCRIPTS) + "/" + name;
}

ScriptResult run_script_file(const std::string& path,
                             const std::function<void()>& observer) {
  // A bare name is looked up in the scripts directory; a path containing a slash is opened as
  // given.
  std::ifstream file(path.find('/') == std::string::npos ? script_path(path)
                                                         : path);
  EXPECT_TRUE(file) << "cannot open " << path;
  std::ostringstream out;
  std::ostringstream err;
  ScriptResult result;
  result.status = replay::run_script(file, path, out, err, observer);
  result.err = err.str();
  std::istringstream printed(out.str());
  std::string line;
  // Each reader consumes its dump's body from the same stream, so this loop should only meet
  // heading, status and ended lines.
  while (std::getline(printed, line)) {
    if (line == "agents") {
      result.agents.push_back(read_agents(printed));
    } else if (line == "screen") {
      result.screens.push_back(read_screen(printed));
    } else if (line.rfind("status ", 0) == 0) {
      result.statuses.push_back(line);
    } else if (line.rfind("ended ", 0) == 0) {
      result.ended = line;
    } else {
      ADD_FAILURE() << "unexpected output line: " << line;
    }
  }
  return result;
}

std::int32_t cell_distance(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                           std::int32_t by) {
  return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// Pairs agents by index and compares x and y alone; a changed goal or heading does not count.
int moved_agents(const AgentsDump& before, const AgentsDump& after) {
  int moved = 0;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    moved += before[i].x != after[i].x || before[i].y != after[i].y;
  }
  return moved;
}

char screen_at(const std::string& screen, int x, int y) {
  // Rows are joined without newlines, so (30, 50) is at 50 * 320 + 30 = 16030; at() throws if the
  // screen was cut short.
  return screen.at(static_cast<std::size_t>(y * SCREEN_COLUMNS + x));
}

}  // namespace simulation_test
