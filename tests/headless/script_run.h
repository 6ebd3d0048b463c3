// Runs a script through the headless runner and keeps what it printed.
#pragma once

#include <string>
#include <string_view>

namespace headless_test {

struct ScriptRun {
  int status;
  std::string out;
  std::string err;
};

// The script runs under the name "s.txt".
ScriptRun run(std::string_view script);

// The character for pixel (x, y) in the dump-th "screen" dump (0-based) of
// out, or '?' when there is no such dump.
char screen_char(const std::string& out, int dump, int x, int y);

// The dump-th screen dump of out as its 200 lines joined, or "".
std::string screen_dump(const std::string& out, int dump);

}  // namespace headless_test
