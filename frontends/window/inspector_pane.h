// The inspector in the window: it follows the session at every check for a
// key and, once a refresh while it is shown, draws its view (a magnified
// copy of the arena with its layers, and the panel) for the display to put
// beside the picture. It reads the machine and the world, never writes them:
// its pictures are made from copies of the frame buffer and the world.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/input/pacing.h"
#include "frontends/inspector/overlay.h"
#include "frontends/inspector/panel.h"
#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/tick_replay.h"
#include "frontends/inspector/view_model.h"
#include "frontends/window/side_panel.h"
#include "harness/world_snapshot.h"

namespace window {

// Picture pixels per cell of the inspector's copy of the arena.
constexpr int INSPECTOR_ARENA_SCALE = 3;
// The panel's text: each font pixel one picture pixel, so a front end
// showing the view at a whole scale with nearest sampling keeps it sharp.
constexpr int INSPECTOR_TEXT_SCALE = 1;
// The view's height, fixed so the panel never jumps: the height of a window
// at scale 2, with room for 40 lines.
constexpr int INSPECTOR_VIEW_HEIGHT = 480;
// The strip chart of the last ticks, under the copy of the arena.
constexpr int STRIP_TICKS = 300;
constexpr int STRIP_TOP = 404;
constexpr int STRIP_HEIGHT = 64;

// The layers the inspector's layer control steps through, in turn.
struct LayerChoice {
  std::string_view name;
  inspector::Layers layers;
};
const std::vector<LayerChoice>& layer_choices();

// The cell of the arena shown at a pixel of the inspector's view, or none
// when the pixel is off its copy of the arena.
std::optional<inspector::Cell> cell_in_view(int view_x, int view_y);

// The agent on the cell, or else on one of the eight around it (the lowest
// id among them), or 0: a one-pixel agent is hard to point at exactly.
std::int32_t agent_near(const harness::WorldSnapshot& world,
                        inspector::Cell cell);

// Movement ticks counted against time, like the title's pace meter.
class TickMeter {
 public:
  // Once a second or more has gone by since the last figure, makes a new one.
  void at_check(input::Clock::time_point now, bool ticked);
  std::optional<double> ticks_per_second() const { return measured_; }

 private:
  input::Clock::time_point since_{};
  std::int64_t ticks_ = 0;
  std::optional<double> measured_;
  bool started_ = false;
};

class InspectorPane final : public SidePanel {
 public:
  InspectorPane();

  // At the start of every check for a key, before any input is fed: what
  // the pass just ended did. At the end of the front end's turn: the next
  // pass begins (the last tick's cost is the time between the two).
  void at_check(input::Clock::time_point now);
  void pass_begins();

  void set_pace(int passes_per_second, bool paused);
  // Whether the pass that ended at this check ran a movement tick.
  bool last_pass_ticked() const { return tracker_.last_pass_ticked(); }
  // The program starts again from power-on: what was followed is
  // forgotten; the chosen agent and the layers stay.
  void start_again();
  // The program's mode as followed from its passes.
  inspector::Mode mode() const { return tracker_.mode(); }
  // The cell under the host pointer, or none. The chosen agent is the last
  // one the pointer was over, until it is over another.
  void point_at(std::optional<inspector::Cell> cell);
  void next_layers();

  int width() const override { return width_; }
  int height() const override { return INSPECTOR_VIEW_HEIGHT; }
  const inspector::RgbImage* update(bool again) override;

 private:
  bool same_as_shown() const;
  void draw_strip();

  inspector::SessionTracker tracker_;
  TickMeter tick_meter_;
  std::optional<double> last_tick_ms_;
  std::deque<inspector::TimelineRow> recent_;  // the last STRIP_TICKS ticks
  input::Clock::time_point pass_began_{};
  int pace_ = input::DEFAULT_PASSES_PER_SECOND;
  bool paused_ = false;
  std::optional<inspector::Cell> pointer_;
  std::int32_t chosen_ = 0;
  std::size_t layer_choice_ = 0;
  // The chosen agent's race in the last tick, worked out once a tick.
  std::optional<inspector::StepStory> race_;
  std::int64_t race_tick_ = -1;
  std::int32_t race_agent_ = 0;

  int width_ = 0;
  // What the image on show was made from, to make it again only on a change.
  harness::WorldSnapshot world_{};
  std::vector<std::uint8_t> screen_;
  std::vector<inspector::PanelLine> lines_;
  harness::WorldSnapshot shown_world_{};
  std::vector<std::uint8_t> shown_screen_;
  std::vector<inspector::PanelLine> shown_lines_;
  std::int32_t shown_chosen_ = -1;
  std::size_t shown_layer_choice_ = 0;
  std::int64_t shown_strip_tick_ = -1;
  inspector::RgbImage image_;
};

}  // namespace window
