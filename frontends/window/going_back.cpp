// Back in time in the window: the program is left at a check and started
// again from power-on, fed the session's own input unseen up to the movement
// tick before the one shown, where it stands paused.
#include <SDL.h>

#include <chrono>
#include <string>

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

void WindowFrontEnd::run_again_to(std::int64_t check) {
  again_to_ = check;
  in_past_ = true;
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
  paused_ = true;  // shown and named paused by the check that goes on
  pacer_.restart(input::Clock::now());
  return false;
}

}  // namespace window
