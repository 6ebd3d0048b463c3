// Back in time in the window: the program is left at a check and started
// again from power-on, fed the session's own input unseen up to the movement
// tick before the one shown, where it stands paused.
#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "frontends/input/wall_drawing.h"
#include "frontends/window/window_front_end.h"
#include "pc/front_end.h"

namespace window {

// To the check that saw the movement tick before the one now shown: the
// world as that tick left it. Leaves the running program.
void WindowFrontEnd::go_back_one_tick() {
  // The first script is not over yet: it would be played twice.
  if (log_ == nullptr || input_ != Input::person || prelude_ != nullptr) {
    return;
  }
  const std::int64_t target =
      input::tick_check_before(tick_checks_, pc::key_checks_answered() + 1);
  if (target == 0) return;  // no tick before this one
  throw GoBackTo{target};
}

void WindowFrontEnd::run_again_to(const GoBackTo& back) {
  again_to_ = back.check;
  pause_when_again_ = back.then_pause;
  paused_before_again_ = paused_;
  in_past_ = back.then_pause;
  paused_ = false;
  step_passes_ = 0;
  tick_checks_.clear();
  log_->start();
  machine_.forget_mouse();
  person_.forget_place();
  inspector_->start_again();
  progress_shown_ = input::Clock::now();
}

// While the session runs again to the check asked for, each check gets the
// log's input and nothing else; the title shows how far it got now and
// then. At that check it stands paused. False once it is there.
bool WindowFrontEnd::feed_again(std::int64_t check) {
  if (again_to_ == 0) return false;
  if (check < again_to_) {
    log_->feed(check);
    const input::Clock::time_point now = input::Clock::now();
    if (now - progress_shown_ > std::chrono::milliseconds(100)) {
      progress_shown_ = now;
      display_.set_title("handrail - going back: pass " +
                         std::to_string(check) + " of " +
                         std::to_string(again_to_));
      SDL_PumpEvents();
    }
    return true;
  }
  again_to_ = 0;
  // A step back is shown and named paused by the check that goes on; an
  // undo goes on as it was.
  paused_ = pause_when_again_ || paused_before_again_;
  pacer_.restart(input::Clock::now());
  update_title();
  return false;
}

// Strokes are the person's, in edit mode, with nothing else feeding the
// machine just now.
bool WindowFrontEnd::person_may_edit() const {
  return log_ != nullptr && input_ == Input::person && prelude_ == nullptr &&
         !in_past_ && again_to_ == 0 && mode_ == inspector::Mode::edit;
}

// The session run again from power-on without the last stroke: the log
// dropped from the check it began at, the recording written again from
// the log, and the session going on from there. Leaves the running program.
void WindowFrontEnd::undo_last_stroke() {
  if (!person_may_edit()) return;
  const std::optional<std::int64_t> from = log_->last_stroke_start();
  if (!from) {
    show_brief_notice("nothing to undo in this visit to edit mode");
    return;
  }
  log_->drop_from(*from);
  if (rewrite_recording_) rewrite_recording_(*log_);
  person_.pointer_lost();  // a held button presses anew, not on from before
  throw GoBackTo{*from, false};
}

// Every wall erased as a person would, with the right button, a cell a
// pass at full speed: the drawing is fed like the first script, into the
// recording and the log.
void WindowFrontEnd::clear_walls() {
  if (!person_may_edit()) return;
  input::WallDrawing drawing = input::clearing_walls(false);
  if (drawing.erased == 0) {
    show_brief_notice("no walls to clear");
    return;
  }
  person_.pointer_lost();
  play_first(std::move(drawing.commands));
}

}  // namespace window
