// The inspector's live view.
#include "frontends/inspector/live_view.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frontends/inspector/font.h"
#include "frontends/inspector/timeline.h"
#include "pc/front_end.h"

namespace inspector {
namespace {

// Follows the session check by check and draws the inspector's picture from copies of the screen
// and the world. at_check() brings the tracker, tick timing, strip rows and watch up to date;
// pass_begins() then marks the start of the next pass, from which the following at_check()
// measures. update() chooses an agent, gathers the panel's lines and, unless told to draw again,
// draws only when something differs from the shown_ copies of the last drawing. A pin overrides
// the pointer until it is cleared, and start_again() forgets what was followed but keeps the pin
// and the layers.
constexpr auto METER_SPAN = std::chrono::seconds(1);

bool same_lines(const std::vector<PanelLine>& a,
                const std::vector<PanelLine>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const PanelLine& x, const PanelLine& y) {
                      return x.text == y.text && x.colour == y.colour &&
                             x.swatch == y.swatch;
                    });
}

bool same_world(const harness::WorldSnapshot& a,
                const harness::WorldSnapshot& b) {
  return a.occupancy == b.occupancy && a.marks == b.marks &&
         std::memcmp(a.agents.data(), b.agents.data(), sizeof a.agents) == 0;
}

}  // namespace

const std::vector<LayerChoice>& layer_choices() {
  static const std::vector<LayerChoice> choices = {
      {"all", Layers{}},
      {"states, goals", {true, true, false, false, false, false, false, false}},
      {"chosen agent", {false, false, false, true, true, true, true, true}},
      {"marks", {false, false, true, false, true, false, false, false}},
      {"none", {false, false, false, false, false, false, false, false}},
  };
  return choices;
}

std::optional<Cell> cell_in_view(int view_x, int view_y) {
  // Checked before dividing, since -2 / 3 is 0 and would count as column 0. At scale 3, pixel (10,
  // 4) is cell (3, 1).
  if (view_x < 0 || view_y < 0) return std::nullopt;
  const int x = view_x / VIEW_ARENA_SCALE;
  const int y = view_y / VIEW_ARENA_SCALE;
  if (x >= harness::ARENA_WIDTH || y >= harness::ARENA_HEIGHT) {
    return std::nullopt;
  }
  return Cell{x, y};
}

std::int32_t agent_near(const harness::WorldSnapshot& world, Cell cell) {
  if (const std::int32_t id = agent_at(world, cell.x, cell.y)) {
    return id;
  }
  std::int32_t best = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const std::int32_t id = agent_at(world, cell.x + dx, cell.y + dy);
      if (id != 0 && (best == 0 || id < best)) best = id;
    }
  }
  return best;
}

void TickMeter::at_check(Clock::time_point now, bool ticked) {
  if (!started_) {
    // The first check sets the start of the span; measured from the clock's zero, the first figure
    // would mean nothing.
    started_ = true;
    since_ = now;
  }
  ticks_ += ticked ? 1 : 0;
  const Clock::duration span = now - since_;
  if (span < METER_SPAN) return;
  // Divides by the time really gone by, not by one second: 30 ticks over 1.2 s give 25.
  measured_ =
      static_cast<double>(ticks_) / std::chrono::duration<double>(span).count();
  ticks_ = 0;
  since_ = now;
}

LiveView::LiveView()
    : screen_(pc::FRAME_BUFFER_BYTES), shown_screen_(pc::FRAME_BUFFER_BYTES) {
  // The view's width does not depend on what it shows.
  width_ =
      inspector_view(screen_image(screen_.data()), world_, Layers{}, nullptr,
                     {}, VIEW_ARENA_SCALE, WHOLE_ARENA, VIEW_TEXT_SCALE)
          .width();
}

void LiveView::at_check(Clock::time_point now) {
  tracker_.at_check();
  const bool ticked = tracker_.last_pass_ticked();
  // A zero pass_began_ means that the pass's start was not marked, so it is not timed.
  if (ticked && pass_began_ != Clock::time_point{}) {
    last_tick_ms_ =
        std::chrono::duration<double, std::milli>(now - pass_began_).count();
  }
  pass_began_ = Clock::time_point{};  // each pass is timed from its own start
  if (tracker_.mode() != Mode::simulation) {
    // -1 means that the place in the tick cycle is not known, until the next tick sets it to 0.
    passes_since_tick_ = -1;
  } else if (ticked) {
    passes_since_tick_ = 0;
  } else if (passes_since_tick_ >= 0) {
    ++passes_since_tick_;
  }
  if (ticked) {
    recent_.push_back(tracker_.last_row());
    recent_.back().tick_ms = last_tick_ms_;
    if (recent_.size() > STRIP_TICKS) recent_.pop_front();
  }
  tick_meter_.at_check(now, ticked);
  if (ticked && watching_ && pinned_ != 0) {
    const StepOutcome outcome =
        tracker_.last_tick().outcomes[static_cast<std::size_t>(pinned_)];
    if (outcome == StepOutcome::detour_left ||
        outcome == StepOutcome::detour_right ||
        outcome == StepOutcome::gave_up) {
      // Disarmed at the first such outcome, so later ticks cannot raise the event again until
      // watch_pinned().
      watching_ = false;
      event_reached_ = true;
    }
  }
}

std::int32_t LiveView::pin_at(Cell cell) {
  if (pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) {
    // The world copy may be as old as the last update(), so agents are taken where they stand now;
    // outside graphics mode the old copy is used.
    harness::take_snapshot(world_);
  }
  pinned_ = agent_near(world_, cell);
  if (pinned_ == 0) {
    clear_pin();
    return 0;
  }
  chosen_ = pinned_;
  return pinned_;
}

void LiveView::clear_pin() {
  // chosen_ is left alone, so the panel keeps its agent until the pointer finds another.
  pinned_ = 0;
  watching_ = false;
  event_reached_ = false;
}

bool LiveView::watch_pinned() {
  watching_ = pinned_ != 0;
  // An event left from an earlier watch would otherwise stop the new one at once.
  event_reached_ = false;
  return watching_;
}

bool LiveView::watched_event_reached() {
  const bool reached = event_reached_;
  event_reached_ = false;
  return reached;
}

// Only passes in simulation mode can tick, every fifth of them from the
// mode's start; the clock is not read for the others.
bool LiveView::pass_may_tick() const {
  // With a tick every 5 passes, the count is 4 after four passes without one, and 4 + 1 lets the
  // fifth be timed. While the count is -1, each pass in simulation mode is timed.
  return tracker_.mode() == Mode::simulation &&
         (passes_since_tick_ < 0 ||
          passes_since_tick_ + 1 >= harness::TICK_DIVIDER);
}

void LiveView::pass_begins() {
  if (pass_may_tick()) pass_began_ = Clock::now();
}

void LiveView::pass_begins(Clock::time_point now) {
  if (pass_may_tick()) pass_began_ = now;
}

void LiveView::start_again() {
  tracker_ = SessionTracker();
  tick_meter_ = TickMeter();
  last_tick_ms_.reset();
  pass_began_ = Clock::time_point{};
  passes_since_tick_ = -1;
  recent_.clear();
  race_.reset();
  race_tick_ = -1;
  race_from_tick_ = 0;
  watching_ = false;
  event_reached_ = false;
}

void LiveView::set_pace(int passes_per_second, bool paused) {
  pace_ = passes_per_second;
  paused_ = paused;
}

void LiveView::point_at(std::optional<Cell> cell) { pointer_ = cell; }

void LiveView::next_layers() {
  layer_choice_ = (layer_choice_ + 1) % layer_choices().size();
}

// The last ticks as a stacked strip under the copy of the arena, with a
// line naming it and the line drawn over it; goal changes are white lines
// across it.
void LiveView::draw_strip() {
  const int width = harness::ARENA_WIDTH * VIEW_ARENA_SCALE;
  constexpr Rgb LABEL = {210, 210, 210};
  const std::string label = "last " + std::to_string(recent_.size()) + " ticks";
  draw_text(image_, 4, STRIP_TOP - 12, label, LABEL, VIEW_TEXT_SCALE);
  const ChartBand& missed = chart_missed_line();
  const int legend_x = 4 + text_width(label.size() + 1, VIEW_TEXT_SCALE);
  image_.fill_rect(legend_x, STRIP_TOP - 12 + GLYPH_HEIGHT / 2, 8, 1,
                   missed.colour);
  draw_text(image_, legend_x + 12, STRIP_TOP - 12, missed.name, LABEL,
            VIEW_TEXT_SCALE);
  image_.fill_rect(0, STRIP_TOP, width, STRIP_HEIGHT, {0, 0, 0});
  if (recent_.empty()) return;
  const std::vector<TimelineRow> rows(recent_.begin(), recent_.end());
  // One pixel column a tick, the newest on the right.
  const int used = std::min(width, static_cast<int>(rows.size()));
  // Until the strip is full its left side stays black: 40 ticks fill the 40 columns at the right
  // edge.
  draw_stacked(image_, width - used, STRIP_TOP, used, STRIP_HEIGHT, rows);
}

bool LiveView::same_as_shown() const {
  // An empty image_ means nothing has been drawn yet, so the first update() draws. The strip is
  // compared in update() itself, by its newest tick.
  return !image_.bytes().empty() && chosen_ == shown_chosen_ &&
         layer_choice_ == shown_layer_choice_ && screen_ == shown_screen_ &&
         same_lines(lines_, shown_lines_) && same_world(world_, shown_world_);
}

const RgbImage* LiveView::update(bool again) {
  const bool graphics = pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  if (graphics) {
    harness::take_snapshot(world_);
    pc::screen_without_cursor(screen_.data());
  } else {
    // Outside graphics mode the screen is blacked out, while world_ keeps its last snapshot.
    std::fill(screen_.begin(), screen_.end(), std::uint8_t{0});
  }
  if (pinned_ != 0) {
    chosen_ = pinned_;
  } else if (pointer_) {
    // With no agent near the pointer the earlier choice stands.
    if (const std::int32_t id = agent_near(world_, *pointer_)) chosen_ = id;
  }
  std::optional<AgentView> chosen;
  if (chosen_ != 0) {
    chosen = view_agent(world_, chosen_);
    // Asked once for each tick and agent, however often the view is refreshed.
    if (race_tick_ != tracker_.ticks_seen() || race_agent_ != chosen_) {
      std::optional<StepStory> race = tracker_.race_of(chosen_);
      // A new agent takes its own result even when that is none, or it would show the race of the
      // agent before.
      if (race || race_agent_ != chosen_) {  // a tick without one keeps it
        race_ = std::move(race);
        race_from_tick_ = tracker_.ticks_seen();
      }
      race_tick_ = tracker_.ticks_seen();
      race_agent_ = chosen_;
    }
    // These point into race_ and tracker_, which must not change before the view is drawn below.
    chosen->race = race_ ? &*race_ : nullptr;
    chosen->lasting = &tracker_.lasting(chosen_);
    chosen->route = &tracker_.routes().route(chosen_);
  }

  PanelInputs inputs;
  inputs.mode = tracker_.mode();
  inputs.counts = count_states(world_.agents);
  inputs.last_tick = &tracker_.last_tick();
  inputs.pace.ticks_per_second = tick_meter_.ticks_per_second();
  inputs.pace.pace = pace_;
  inputs.pace.last_tick_ms = last_tick_ms_;
  inputs.pace.paused = paused_;
  inputs.chosen = chosen ? &*chosen : nullptr;
  ChoiceNote& choice = inputs.choice.emplace();
  choice.pinned = pinned_;
  // A race of tick 40 still shown at tick 42 gives race_from_tick 40; a race of the current tick
  // leaves it unset.
  if (race_ && race_from_tick_ != tracker_.ticks_seen()) {
    choice.race_from_tick = race_from_tick_;
  }
  choice.running_to_event = watching_;
  lines_ = panel_lines(inputs);
  PanelLine layers;
  layers.text = "layers: " + std::string(layer_choices()[layer_choice_].name) +
                " (ctrl+alt+l)";
  // The layers go second, which needs panel_lines() to return at least one line.
  lines_.insert(lines_.begin() + 1, layers);
  if (!chosen) {
    PanelLine hint;
    hint.text = "point at an agent to choose it";
    lines_.push_back(hint);
  }

  const std::int64_t strip_tick = recent_.empty() ? 0 : recent_.back().tick;
  if (!again && same_as_shown() && strip_tick == shown_strip_tick_) {
    return nullptr;
  }
  const RgbImage view =
      inspector_view(screen_image(screen_.data()), world_,
                     layer_choices()[layer_choice_].layers, inputs.chosen,
                     lines_, VIEW_ARENA_SCALE, WHOLE_ARENA, VIEW_TEXT_SCALE);
  image_ = RgbImage(width_, VIEW_HEIGHT, PANEL_BACKGROUND);
  image_.paste(view, 0, 0);  // lines beyond the view's height are cut off
  draw_strip();
  shown_strip_tick_ = strip_tick;
  // Saved only after a drawing, so that the copies describe image_ and not merely the last call.
  shown_world_ = world_;
  shown_screen_ = screen_;
  shown_lines_ = lines_;
  shown_chosen_ = chosen_;
  shown_layer_choice_ = layer_choice_;
  // The pointer is to image_, whose content the next drawing replaces.
  return &image_;
}

}  // namespace inspector
