// Reading ?speed= strictly: a typo is shown, never silently replaced.
#include "frontends/web/speed_argument.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "frontends/input/pacing.h"

namespace web {
namespace {

// Turns the value after the first "--speed" into a pace, or into the default pace plus a message
// quoting the bad value. One helper decides which text counts as a number in range, the other
// makes rejected text fit to print.
constexpr std::size_t LONGEST_SHOWN = 40;  // of a bad value, in characters

std::optional<int> whole_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long run of digits is refused before value can overflow.
    if (value > input::FASTEST_PASSES_PER_SECOND) return std::nullopt;
  }
  if (value < input::SLOWEST_PASSES_PER_SECOND) return std::nullopt;
  return static_cast<int>(value);
}

std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, LONGEST_SHOWN)) {
    out += c >= ' ' && c <= '~' ? c : '?';
  }
  if (text.size() > LONGEST_SHOWN) out += "...";
  return out;
}

}  // namespace

SpeedChoice speed_from_arguments(int argc, const char* const* argv) {
  // Stopping one short keeps argv[i + 1] a real argument; a "--speed" in last place counts as
  // absent.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--speed") != 0) continue;
    const std::string_view given = argv[i + 1];
    if (const std::optional<int> speed = whole_number(given)) {
      return {*speed, {}};
    }
    return {input::DEFAULT_PASSES_PER_SECOND,
            "speed=" + shown(given) + " is not a pace the page knows: give " +
                "a whole number of passes a second from " +
                std::to_string(input::SLOWEST_PASSES_PER_SECOND) +
                " (as fast as possible) to " +
                std::to_string(input::FASTEST_PASSES_PER_SECOND) +
                ". Running at " +
                std::to_string(input::DEFAULT_PASSES_PER_SECOND) +
                " passes a second."};
  }
  return {input::DEFAULT_PASSES_PER_SECOND, {}};
}

}  // namespace web
