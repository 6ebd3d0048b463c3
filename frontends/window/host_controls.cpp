// What the window's host controls do, and the title that shows where the
// session stands: the mode followed, paused or not, the pace, the notices.
#include <chrono>
#include <string>
#include <utility>

#include "frontends/input/mouse_keys.h"
#include "frontends/window/mode_badge.h"
#include "frontends/window/screenshot.h"
#include "frontends/window/window_front_end.h"
#include "frontends/window/window_title.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace window {
namespace {

// How long a brief message (where a screenshot went) stays in the title.
constexpr auto BRIEF_NOTICE_TIME = std::chrono::seconds(5);

}  // namespace

// Host controls never reach the program.
void WindowFrontEnd::carry_out(input::HostControl control, bool repeat,
                               bool shift) {
  using input::HostControl;
  if (input::is_mouse_key(control)) {
    // As the pointer: the machine stays while paused or played to. A held
    // button key does not let go and press again.
    if (paused_ || input_ != Input::person) return;
    if (repeat && !input::repeats(control)) return;
    input::press_mouse_key(control, shift, display_.picture_rect(), person_);
    return;
  }
  // Held, Ctrl+Alt+B goes on back a tick at a time while it stays paused.
  if (repeat && !input::repeats(control) && control != HostControl::back) {
    return;
  }
  switch (control) {
    case HostControl::full_screen: display_.toggle_fullscreen(); break;
    case HostControl::zoom:
      display_.toggle_zoom();
      person_.forget_place();  // the pointer is over another cell now
      break;
    case HostControl::pause: toggle_pause(); break;
    case HostControl::step:  // one movement tick's worth of passes, then pause
      step_passes_ = harness::TICK_DIVIDER;
      paused_ = false;
      pacer_.restart(input::Clock::now());
      break;
    case HostControl::back:
      if (paused_ && step_passes_ == 0) go_back_one_tick();
      break;
    case HostControl::slower:
      set_rate(input::slower_rate(pacer_.rate()));
      break;
    case HostControl::faster:
      set_rate(input::faster_rate(pacer_.rate()));
      break;
    case HostControl::screenshot: show_brief_notice(take_screenshot()); break;
    case HostControl::inspector: toggle_inspector(); break;
    case HostControl::layers:
      if (inspector_shown_) inspector_->next_layers();
      break;
    case HostControl::undo: undo_last_stroke(); break;
    case HostControl::clear_walls: clear_walls(); break;
    case HostControl::run_to_event:
      if (!inspector_shown_ || !inspector_->watch_pinned()) {
        show_brief_notice(
            "pin an agent first: Ctrl+click it with the "
            "inspector on");
        break;
      }
      paused_ = false;
      step_passes_ = 0;
      pacer_.restart(input::Clock::now());
      update_title();
      break;
    default: break;  // the mouse keys, above
  }
}

void WindowFrontEnd::toggle_pause() {
  paused_ = !paused_;
  step_passes_ = 0;
  if (paused_) display_.present_now();  // the still picture, then the title
  update_title();
}

void WindowFrontEnd::set_rate(int passes_per_second) {
  pacer_.set_rate(passes_per_second, input::Clock::now());
  meter_.restart(input::Clock::now());
  update_title();
}

void WindowFrontEnd::show_brief_notice(std::string text) {
  brief_notice_ = std::move(text);
  brief_notice_until_ = input::Clock::now() + BRIEF_NOTICE_TIME;
  update_title();
}

// The mode as the program's own passes show it, never asked of it.
void WindowFrontEnd::follow_mode() {
  const inspector::Mode mode = inspector_->mode();
  if (mode == mode_) return;
  mode_ = mode;
  update_title();
}

void WindowFrontEnd::toggle_inspector() {
  inspector_shown_ = !inspector_shown_;
  if (!inspector_shown_) inspector_->point_at(std::nullopt);
  display_.show_side_panel(inspector_shown_ ? &inspector_panel_ : nullptr);
}

void WindowFrontEnd::update_title() {
  inspector_->set_pace(pacer_.rate(), paused_);
  TitleFacts facts;
  facts.mode = mode_;
  facts.standing_still = paused_ && standing_still_;
  facts.in_past = in_past_;
  facts.tick = tick_checks_.size();
  facts.rate = pacer_.rate();
  facts.measured = meter_.passes_per_second();
  facts.notice = notice_;
  facts.brief_notice = brief_notice_;
  if (title_counts_passes_) facts.passes = pc::key_checks_answered();
  if (input_ == Input::script) facts.playing = script_name_;
  display_.set_title(window_title(facts));
  display_.set_badge(badge_text(mode_, !facts.playing.empty()));
}

void WindowFrontEnd::show_notice(std::string notice) {
  notice_ = std::move(notice);
  update_title();
}

}  // namespace window
