// Runs a replay script from a file through the headless runner and splits
// what it printed into its dumps.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace simulation_test {

// One agent line of an "agents" dump: id, then the record's eleven fields.
struct AgentLine {
  std::int32_t id, x, y, leg_x, leg_y, goal_x, goal_y, wall_x, wall_y, heading,
      follow, leg_steps;
};
using AgentsDump = std::vector<AgentLine>;  // index 0 is agent 1

struct ScriptResult {
  int status = -1;
  std::string err;
  std::vector<AgentsDump> agents;
  std::vector<std::string> screens;  // 200 lines of 320 characters, joined
  std::vector<std::string> statuses;
  std::string ended;
};

// Runs scripts/NAME (or any path given whole); observer as for the runner.
ScriptResult run_script_file(const std::string& path,
                             const std::function<void()>& observer = {});

std::string script_path(const std::string& name);

// The larger of the two coordinate distances between two cells.
std::int32_t cell_distance(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                           std::int32_t by);

// Agents whose cell differs between two dumps.
int moved_agents(const AgentsDump& before, const AgentsDump& after);

// The screen's character at (x, y).
char screen_at(const std::string& screen, int x, int y);

}  // namespace simulation_test
