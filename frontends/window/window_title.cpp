// The title's text.
#include "frontends/window/window_title.h"

#include <cstdio>

#include "frontends/input/pacing.h"

namespace window {
namespace {

// Builds the title from left to right: script and mode, each ending in a dash, then the pause or
// the pace, then notices and the pass count, each bringing its own lead, so that a part left out
// leaves no stray separator.
std::string rate_text(double passes_per_second) {
  char text[32];
  // The form is chosen before rounding: 1'234'567 gives 1.2M, while 99'999.6 is still below the
  // limit and prints as 100000.
  if (passes_per_second >= 100'000) {
    std::snprintf(text, sizeof text, "%.1fM", passes_per_second / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.0f", passes_per_second);
  }
  return text;
}

// The tick on show while paused, once there has been one: the tick a step
// back goes back from.
std::string tick_text(std::size_t tick) {
  return tick == 0 ? std::string() : " at tick " + std::to_string(tick);
}

}  // namespace

std::string window_title(const TitleFacts& facts) {
  std::string title = "handrail - ";
  if (!facts.playing.empty() && facts.mode != inspector::Mode::ended) {
    title += "playing " + facts.playing + " (Esc stops) - ";
  }
  if (facts.mode == inspector::Mode::edit ||
      facts.mode == inspector::Mode::simulation) {
    title += std::string(inspector::mode_name(facts.mode)) + " mode - ";
  } else if (facts.mode == inspector::Mode::ended) {
    title += "ended - ";
  }
  // The past shows only while standing still; otherwise in_past is not looked at and the pace is
  // given.
  if (facts.standing_still) {
    title +=
        facts.in_past
            ? "back in time at tick " + std::to_string(facts.tick) +
                  ", paused (Ctrl+Alt+B back, Ctrl+Alt+N on, "
                  "any key goes on from here)"
            : "paused" + tick_text(facts.tick) + " (Pause or any key resumes)";
  } else {
    title += facts.rate == input::AS_FAST_AS_POSSIBLE
                 ? std::string("as fast as possible")
                 : std::to_string(facts.rate) + " passes/s";
    if (facts.measured > 0) {
      title += ", running at " + rate_text(facts.measured);
    }
  }
  if (!facts.notice.empty()) title += " - " + facts.notice;
  if (!facts.brief_notice.empty()) title += " - " + facts.brief_notice;
  // Tests for presence, not value, so a count of 0 still shows as [pass 0].
  if (facts.passes) title += " [pass " + std::to_string(*facts.passes) + "]";
  return title;
}

}  // namespace window
