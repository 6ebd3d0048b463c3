// The helpers of script_run.h.
#include "script_run.h"

#include <sstream>

#include "tools/replay/runner.h"

namespace headless_test {
namespace {

// A screen dump is 200 rows of 320 characters, each ending in a line feed, so a row takes WIDTH +
// 1 = 321 characters and the whole body 64200.
constexpr std::size_t WIDTH = 320;
constexpr std::size_t HEIGHT = 200;

}  // namespace

ScriptRun run(std::string_view script) {
  std::istringstream in{std::string{script}};
  std::ostringstream out;
  std::ostringstream err;
  const int status = replay::run_script(in, "s.txt", out, err);
  return {status, out.str(), err.str()};
}

std::string screen_dump(const std::string& out, int dump) {
  // Only a screen dump has a line "screen"; the other lines start otherwise.
  std::size_t start = std::string::npos;
  std::size_t from = 0;
  for (int i = 0; i <= dump; ++i) {
    start = out.find("screen\n", from);
    if (start == std::string::npos) return "";
    // Move past this match, or the next turn would find the same dump again.
    from = start + 1;
  }
  const std::size_t body = start + 7;
  // A dump that was cut short counts as no dump at all.
  if (out.size() < body + HEIGHT * (WIDTH + 1)) return "";
  return out.substr(body, HEIGHT * (WIDTH + 1));
}

// Pixel (60, 60) is at 60 * 321 + 60 = 19320. The caller must keep x in 0..319 and y in 0..199, as
// neither is checked.
char screen_char(const std::string& out, int dump, int x, int y) {
  const std::string screen = screen_dump(out, dump);
  if (screen.empty()) return '?';
  return screen[static_cast<std::size_t>(y) * (WIDTH + 1) +
                static_cast<std::size_t>(x)];
}

}  // namespace headless_test
