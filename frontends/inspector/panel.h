// The inspector's panel: the live figures as lines of text.
#pragma once

#include <optional>
#include <vector>

#include "frontends/inspector/overlay.h"
#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/view_model.h"

namespace inspector {

// Figures only the front end can measure; those it does not have stay empty
// and show as "-".
struct PaceFigures {
  std::optional<double> ticks_per_second;  // movement ticks, measured
  std::optional<int> pace;                 // passes per second asked for
  std::optional<double> last_tick_ms;      // host time the last tick took
  bool paused = false;
};

// How the live view's chosen agent came to be chosen, said under its lines.
struct ChoiceNote {
  std::int32_t pinned = 0;                     // 0: the pointer chose it
  std::optional<std::int64_t> race_from_tick;  // its race is from that tick
  bool running_to_event = false;  // running on to its detour or give-up
};

// Everything the panel shows. chosen may be null.
struct PanelInputs {
  Mode mode = Mode::not_known;
  StateCounts counts{};
  const TickReport* last_tick = nullptr;
  PaceFigures pace;
  const AgentView* chosen = nullptr;
  std::optional<ChoiceNote> choice;  // the live view's only
};

// The panel's lines, none longer than PANEL_CHARACTERS: the mode, the counts
// with the colours of the states, who gave up and who found no route in the
// last tick, the pace, and the chosen agent's record and last step: the
// probes' race when its step marked an obstacle, and its lasting outcomes,
// then how it was chosen.
std::vector<PanelLine> panel_lines(const PanelInputs& inputs);

// text broken at spaces into lines of at most width characters (a longer
// word stays whole); lines after the first begin with two spaces.
std::vector<std::string> wrap_text(const std::string& text, std::size_t width);

// "12 45 99" broken into lines of at most width characters, each line
// beginning with prefix (then spaces of the same length); "none" when ids
// is empty.
std::vector<std::string> id_lines(std::string_view prefix,
                                  const std::vector<std::int32_t>& ids,
                                  std::size_t width);

}  // namespace inspector
