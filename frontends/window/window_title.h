// The window's title: what the program is doing, as the window followed it,
// the pace asked for and measured, and any word for the person.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/inspector/session_tracker.h"

namespace window {

struct TitleFacts {
  inspector::Mode mode = inspector::Mode::not_known;
  // The script's name while one drives the program; empty: the person does.
  std::string playing;
  // Paused with the picture it stopped at presented (only then "paused").
  bool standing_still = false;
  // Standing in the session's past.
  bool in_past = false;
  // The movement tick on show, the session's first being 1; 0 before it.
  std::size_t tick = 0;
  int rate = 0;              // passes a second asked for; 0 as fast as possible
  double measured = 0;       // passes a second measured; 0 not yet
  std::string notice;        // e.g. that the recording stopped
  std::string brief_notice;  // e.g. where a screenshot went
  // The passes answered, for tests that wait on the program; none: left out.
  std::optional<std::int64_t> passes;
};

// For example "handrail - simulation mode - 300 passes/s, running at 300",
// or "handrail - playing demo.txt (Esc stops) - edit mode - ...".
std::string window_title(const TitleFacts& facts);

}  // namespace window
