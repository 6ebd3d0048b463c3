// Headless runs of the built program.
#include "support/headless_replay.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/shell_command.h"
#include "support/window_session.h"

namespace test_support {

// Runs the built program on a script and picks values out of the text it prints. replay_headless
// puts the script in a temporary file, runs the binary through the shell, and removes its files
// after reading the results. agent_cells_at_start is built on it, while the other functions only
// parse text handed to them.
Replay replay_headless(const std::string& script) {
  static std::atomic<int> runs{0};  // a file name of each run's own
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("handrail-replay-" + std::to_string(::getpid()) +
                             "-" + std::to_string(runs.fetch_add(1))))
                               .string();
  const std::string path = base + ".txt";
  const std::string err_path = base + ".err";
  // The stream closes with this statement, so the whole script is on disk before the program
  // starts.
  std::ofstream(path, std::ios::binary) << script;
  const Output run = shell(std::string(HANDRAIL_BINARY) + " --headless " +
                           path + " 2>" + err_path);
  Replay result{run.status, lines_of(run.text), read_file(err_path)};
  std::filesystem::remove(path);
  std::filesystem::remove(err_path);
  return result;
}

std::int64_t passes_in(const std::string& line) {
  // 8 is the length of " passes=", and stoll stops at the first character after the digits. The
  // leading space keeps a longer word that ends in "passes=" from matching.
  const std::size_t at = line.find(" passes=");
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + 8));
}

std::int64_t recorded_passes(const std::string& recording) {
  const std::vector<std::string> lines = lines_of(recording);
  long long passes = -1;
  if (lines.empty() ||
      std::sscanf(lines.back().c_str(), "# the program ended after %lld passes",
                  &passes) != 1) {
    return -1;
  }
  return passes;
}

std::vector<std::pair<int, int>> agent_cells_at_start() {
  const Replay start = replay_headless("passes 1\nagents\n");
  std::vector<std::pair<int, int>> agents;
  for (const std::string& line : start.out) {
    int id = 0, x = 0, y = 0;
    // Lines that do not start with three numbers are skipped. The id is dropped, so the cells keep
    // the order in which they were printed.
    if (std::sscanf(line.c_str(), "%d %d %d", &id, &x, &y) == 3) {
      agents.emplace_back(x, y);
    }
  }
  return agents;
}

int dumped_colour(const std::vector<std::string>& screen_lines, int x, int y) {
  // y is checked first, because the length of row y is read in the same condition.
  if (y < 0 || static_cast<std::size_t>(y) >= screen_lines.size() || x < 0 ||
      static_cast<std::size_t>(x) >= screen_lines[y].size()) {
    return -1;
  }
  const char c = screen_lines[y][x];
  if (c >= '0' && c <= '9') return c - '0';
  // 'b' gives 11.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace test_support
