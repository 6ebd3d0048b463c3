// The inspector's live view, as the window and the page show it beside the
// program's picture: it follows the session at every check for a key and,
// when its front end asks (once a refresh while it is shown), draws its view:
// a magnified copy of the arena with its layers, the panel and the strip
// chart of the last ticks. It reads the machine and the world, never writes
// them: its pictures are made from copies of the frame buffer and the world.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/inspector/overlay.h"
#include "frontends/inspector/panel.h"
#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/tick_replay.h"
#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"

namespace inspector {

// The host's steady clock, the front ends' own: the view times ticks by it.
using Clock = std::chrono::steady_clock;

// Picture pixels per cell of the inspector's copy of the arena.
constexpr int VIEW_ARENA_SCALE = 3;
// The panel's text: each font pixel one picture pixel, so a front end
// showing the view at a whole scale with nearest sampling keeps it sharp.
constexpr int VIEW_TEXT_SCALE = 1;
// The view's height, fixed so the panel never jumps: the height of a window
// at scale 2, with room for 40 lines.
constexpr int VIEW_HEIGHT = 480;
// The strip chart of the last ticks, under the copy of the arena.
constexpr int STRIP_TICKS = 300;
constexpr int STRIP_TOP = 404;
constexpr int STRIP_HEIGHT = 64;

// The layers the inspector's layer control steps through, in turn.
struct LayerChoice {
  std::string_view name;
  Layers layers;
};
const std::vector<LayerChoice>& layer_choices();

// The cell of the arena shown at a pixel of the inspector's view, or none
// when the pixel is off its copy of the arena.
std::optional<Cell> cell_in_view(int view_x, int view_y);

// The agent on the cell, or else on one of the eight around it (the lowest
// id among them), or 0: a one-pixel agent is hard to point at exactly.
std::int32_t agent_near(const harness::WorldSnapshot& world, Cell cell);

// Movement ticks counted against time, as the front ends count passes.
class TickMeter {
 public:
  // Once a second or more has gone by since the last figure, makes a new one.
  void at_check(Clock::time_point now, bool ticked);
  std::optional<double> ticks_per_second() const { return measured_; }

 private:
  Clock::time_point since_{};
  std::int64_t ticks_ = 0;
  std::optional<double> measured_;
  bool started_ = false;
};

// The view itself, of a fixed size, width() x height(), whatever it shows;
// a front end shows it at a whole scale, sampled nearest.
class LiveView {
 public:
  LiveView();

  // At the start of every check for a key, before any input is fed: what
  // the pass just ended did. At the end of the front end's turn: the next
  // pass begins (the last tick's cost is the time between the two).
  // A tick's cost is timed only when its pass began with pass_begins():
  // passes run again unseen (going back, an undo) are no tick's cost.
  void at_check(Clock::time_point now);
  void pass_begins();
  void pass_begins(Clock::time_point now);
  // What the last timed tick cost, in milliseconds.
  std::optional<double> last_tick_ms() const { return last_tick_ms_; }

  void set_pace(int passes_per_second, bool paused);
  // Whether the pass that ended at this check ran a movement tick.
  bool last_pass_ticked() const { return tracker_.last_pass_ticked(); }
  // The program starts again from power-on: what was followed is
  // forgotten; the chosen agent and the layers stay.
  void start_again();
  // The program's mode as followed from its passes.
  Mode mode() const { return tracker_.mode(); }
  // The cell under the host pointer, or none. The chosen agent is the last
  // one the pointer was over, until it is over another.
  void point_at(std::optional<Cell> cell);
  void next_layers();

  // Pins the agent on the cell or next to it (agent_near): it stays chosen
  // wherever the pointer goes, as the agents move or time steps, until
  // another is pinned or the pin is cleared. Returns the id pinned; with no
  // agent there, clears the pin and returns 0. Call between passes.
  std::int32_t pin_at(Cell cell);
  void clear_pin();
  std::int32_t pinned() const { return pinned_; }
  // The agent the panel shows as of the last update(): the pinned one, or
  // the last one the pointer was over; 0 for none.
  std::int32_t chosen() const { return chosen_; }
  // Running on until the pinned agent's next detour or give-up: armed
  // (false without a pin), then true once, at the check after the tick in
  // which it happened; the front end stops there.
  bool watch_pinned();
  bool watching() const { return watching_; }
  bool watched_event_reached();

  int width() const { return width_; }
  int height() const { return VIEW_HEIGHT; }
  // A new image when what it shows changed since the last one (or, with
  // again, whether or not), else null.
  const RgbImage* update(bool again);

 private:
  bool same_as_shown() const;
  void draw_strip();

  SessionTracker tracker_;
  TickMeter tick_meter_;
  std::optional<double> last_tick_ms_;
  std::deque<TimelineRow> recent_;  // the last STRIP_TICKS ticks
  Clock::time_point pass_began_{};
  std::optional<int> pace_;  // as the front end last said
  bool paused_ = false;
  std::optional<Cell> pointer_;
  std::int32_t chosen_ = 0;
  std::int32_t pinned_ = 0;  // 0: none, the pointer chooses
  bool watching_ = false;
  bool event_reached_ = false;
  std::size_t layer_choice_ = 0;
  // The chosen agent's last race, worked out once a tick and kept through
  // the ticks that had none, with the tick it was in.
  std::optional<StepStory> race_;
  std::int64_t race_tick_ = -1;
  std::int64_t race_from_tick_ = 0;
  std::int32_t race_agent_ = 0;

  int width_ = 0;
  // What the image on show was made from, to make it again only on a change.
  harness::WorldSnapshot world_{};
  std::vector<std::uint8_t> screen_;
  std::vector<PanelLine> lines_;
  harness::WorldSnapshot shown_world_{};
  std::vector<std::uint8_t> shown_screen_;
  std::vector<PanelLine> shown_lines_;
  std::int32_t shown_chosen_ = -1;
  std::size_t shown_layer_choice_ = 0;
  std::int64_t shown_strip_tick_ = -1;
  RgbImage image_;
};

}  // namespace inspector
