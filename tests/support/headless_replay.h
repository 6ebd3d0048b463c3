// The built program run headless on a script, for the window tests to set
// what a window did against what its recording replays to.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct Replay {
  int status = -1;
  std::vector<std::string> out;  // standard output, line by line
  std::string err;
};
Replay replay_headless(const std::string& script);

// The value after "passes=" in a runner's status or ended line, or -1.
std::int64_t passes_in(const std::string& line);

// The passes a recording says the program ran ("# the program ended after
// N passes", its last line), or -1 when it is not complete.
std::int64_t recorded_passes(const std::string& recording);

// The arena cells the agents stand on at power-on, the same every time.
std::vector<std::pair<int, int>> agent_cells_at_start();

// The screen dump's palette index at a pixel, or -1 for "+" or none.
int dumped_colour(const std::vector<std::string>& screen_lines, int x, int y);

}  // namespace test_support
