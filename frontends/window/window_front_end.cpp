// The window's turn at each check for a key.
#include "frontends/window/window_front_end.h"

#include <SDL.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontends/window/mode_badge.h"
#include "frontends/window/sdl_keys.h"
#include "pc/front_end.h"

namespace window {
namespace {

// Events are taken at most this often when passes come faster.
constexpr auto EVENT_INTERVAL = std::chrono::milliseconds(1);
// Longer waits than this watch for events; shorter ones just sleep.
constexpr auto WATCHFUL_WAIT = std::chrono::milliseconds(4);
constexpr int PAUSED_WAIT_MS = 250;
// Passes due within this span of the one that woke the front end run at
// once: the machine wakes about once a display frame, not once a pass, and
// the picture, which changes only at the frame's refresh, is the same.
constexpr auto BATCH_SPAN = std::chrono::microseconds(16'000);

}  // namespace

WindowFrontEnd::WindowFrontEnd(
    Display& display, int passes_per_second, Input input,
    input::Recorder* recorder, input::SessionLog* log,
    std::function<void(const input::SessionLog&)> rewrite_recording)
    : display_(display),
      pacer_(passes_per_second),
      input_(input),
      machine_(recorder, log),
      watchdog_(recorder),
      log_(log),
      rewrite_recording_(std::move(rewrite_recording)) {
  SDL_StopTextInput();  // keys are read as keys, never as composed text
  title_counts_passes_ = std::getenv("HANDRAIL_TITLE_PASSES") != nullptr;
  update_title();
}

void WindowFrontEnd::at_key_check() {
  const input::Clock::time_point start = input::Clock::now();
  inspector_->at_check(start);  // before anything is fed
  const std::int64_t check = pc::key_checks_answered() + 1;
  watchdog_.at_check(check);
  if (inspector_->last_pass_ticked()) tick_checks_.push_back(check);
  if (inspector_->watched_event_reached() && again_to_ == 0) {
    paused_ = true;  // the tick of the pinned agent's detour or give-up
    show_brief_notice("agent " + std::to_string(inspector_->pinned()) +
                      ": a detour or give-up at tick " +
                      std::to_string(tick_checks_.size()));
  }
  if (play_prelude(check)) return;
  if (feed_again(check)) return;
  const input::Clock::time_point due = pacer_.due(start);
  if (due > batch_end_) {
    wait_until(due);
    batch_end_ = due + BATCH_SPAN;
    if (title_counts_passes_ && !closing_) update_title();
  }
  take_events(input::Clock::now());
  follow_mode();
  if (paused_ && !closing_ && step_passes_ == 0) {
    display_.present_now();  // the picture it stops at, not a refresh later
    // Only now does the title say it stands still: a test that reads
    // "paused" there sees the picture it stopped at.
    standing_still_ = true;
    update_title();
    while (paused_ && !closing_ && step_passes_ == 0) stay_paused();
    standing_still_ = false;
  }
  const bool stepping = step_passes_ > 0;
  if (step_passes_ > 0 && --step_passes_ == 0) {
    paused_ = true;  // the next check waits again
    update_title();
  }
  if (closing_ && stall_when_closed_) {
    while (true) ::pause();  // a program that never ends, for the watchdog
  }
  if (in_past_ && !stepping) {
    // Going on from the past: what followed this pass is no longer so.
    in_past_ = false;
    log_->drop_from(check);
    if (rewrite_recording_) rewrite_recording_(*log_);
    machine_.forget_mouse();
    person_.forget_place();
  }
  if (in_past_) {
    log_->feed(check);  // a step through the past it had
  } else if (played_ != nullptr && !closing_ &&
             played_->feed(check, machine_)) {
    // The script's lines for this check are in; the person waits.
  } else if (input_ == Input::person || (played_ != nullptr && !closing_)) {
    if (played_ != nullptr) hand_over("the script has ended: over to you");
    // Once closing, the watchdog may end the recording from its thread.
    const auto recording = watchdog_.recording_lock(closing_);
    feed_machine(check);
  } else if (escape_pending_) {
    // Closed while playing: the program still ends.
    type(check, pc::KEY_ESCAPE);
  }
  const input::Clock::time_point now = input::Clock::now();
  // Once closing, the few passes before the program meets its Esc draw
  // nothing: the window is going (or gone), and drawing into a window
  // destroyed from outside only costs the program time it has not got.
  if (closing_) return;
  display_.present_if_changed(now);
  const bool notice_over = !brief_notice_.empty() && now >= brief_notice_until_;
  if (notice_over) brief_notice_.clear();
  if (meter_.count_pass(now) || notice_over) update_title();
  inspector_->pass_begins();
}

void WindowFrontEnd::play_first(std::vector<replay::Command> commands) {
  prelude_ = std::make_unique<input::ScriptFeeder>(std::move(commands));
}

void WindowFrontEnd::play_then_hand_over(std::vector<replay::Command> commands,
                                         std::string name,
                                         input::ScriptFeeder::DumpLine dump) {
  played_ = std::make_unique<input::ScriptFeeder>(std::move(commands),
                                                  std::move(dump));
  script_name_ = std::move(name);
  input_ = Input::script;
  update_title();
}

// The person takes over from the script where it stands: its pointer is
// wherever the script left the machine's, so the next stroke starts anew.
void WindowFrontEnd::hand_over(std::string notice) {
  played_.reset();
  input_ = Input::person;
  person_.forget_place();
  show_brief_notice(std::move(notice));
}

// Esc while a script plays stops it: handed over, the person takes over at
// once; else the program ends, as closing the window ends it.
void WindowFrontEnd::press_escape_while_played() {
  if (played_ != nullptr) {
    hand_over("stopped by Esc: over to you");
    return;
  }
  stopped_by_escape_ = true;
  start_closing();
}

// The prelude's checks run unpaced, with the window's events still taken
// so that closing it works; the person's turn begins on a fresh pace.
bool WindowFrontEnd::play_prelude(std::int64_t check) {
  if (prelude_ == nullptr) return false;
  if (!closing_ && prelude_->feed(check, machine_)) {
    take_events(input::Clock::now());
    display_.present_if_changed(input::Clock::now());
    inspector_->pass_begins();
    return true;
  }
  prelude_.reset();
  person_.forget_place();  // the script moved the machine's mouse
  pacer_.restart(input::Clock::now());
  return false;
}

// Sleeps until the pass is due; a long wait still answers the window.
void WindowFrontEnd::wait_until(input::Clock::time_point due) {
  while (true) {
    const input::Clock::time_point now = input::Clock::now();
    if (now >= due) return;
    if (due - now <= WATCHFUL_WAIT) {
      std::this_thread::sleep_until(due);
      return;
    }
    const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        due - now - WATCHFUL_WAIT / 2);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms.count())) != 0) {
      handle(event);
    }
    if (closing_) return;  // the rest of the passes run unpaced, undrawn
    display_.present_if_changed(input::Clock::now());
  }
}

// Once closing, the window is not asked again until the program has ended:
// every request to an X server about a window that is going (or gone) may
// wait on a busy server, and the closing's grace is the program's to end in.
void WindowFrontEnd::take_events(input::Clock::time_point now) {
  if (closing_ || now - last_events_ < EVENT_INTERVAL) return;
  last_events_ = now;
  take_pending_events();
}

void WindowFrontEnd::take_pending_events() {
  SDL_Event event;
  while (!closing_ && SDL_PollEvent(&event) != 0) handle(event);
}

void WindowFrontEnd::stay_paused() {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, PAUSED_WAIT_MS) != 0) handle(event);
  take_pending_events();
  if (closing_) return;
  display_.present_if_changed(input::Clock::now());
  if (!paused_) {
    pacer_.restart(input::Clock::now());
    meter_.restart(input::Clock::now());
  }
}

void WindowFrontEnd::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: start_closing(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) start_closing();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        person_.pointer_lost();
      }
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        display_.show_host_pointer(true);
      }
      display_.needs_redraw();
      break;
    case SDL_KEYDOWN: handle_key_down(event.key); break;
    case SDL_KEYUP: handle_key_up(event.key); break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handle_pointer(event); break;
    default: break;
  }
}

void WindowFrontEnd::handle_pointer(const SDL_Event& event) {
  int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
  int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
  display_.to_drawing_pixels(x, y);
  display_.show_host_pointer(!display_.over_picture(x, y));
  if (inspector_shown_) inspector_->point_at(cell_under(x, y));
  // Ctrl+click with the inspector on pins the agent there (or clears the
  // pin off the agents); the machine never sees that click.
  const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
  if (inspector_shown_ && ctrl && event.type != SDL_MOUSEMOTION) {
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      const std::optional<inspector::Cell> cell = cell_under(x, y);
      if (cell) {
        inspector_->pin_at(*cell);
      } else {
        inspector_->clear_pin();
      }
      display_.needs_redraw();
    }
    return;
  }
  if (paused_ || input_ == Input::script) return;  // the machine stays
  // Off the picture's part of the window (over the inspector's panel) the
  // pointer is not the program's; only a release gets through, to end a
  // press made over the picture.
  if (!input::over_picture(display_.picture_area(), x, y) &&
      event.type != SDL_MOUSEBUTTONUP) {
    return;
  }
  switch (event.type) {
    case SDL_MOUSEMOTION: person_.pointer_moved(x, y); break;
    case SDL_MOUSEBUTTONDOWN:
      person_.pointer_pressed(button_bit(event.button.button), x, y);
      break;
    default:
      person_.pointer_released(button_bit(event.button.button), x, y);
      break;
  }
}

void WindowFrontEnd::handle_key_down(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  const Uint16 mod = key.keysym.mod;
  if (const std::optional<input::HostControl> control =
          host_control(scancode, mod)) {
    carry_out(*control, key.repeat != 0, (mod & KMOD_SHIFT) != 0);
    return;
  }
  if (is_modifier_or_lock(scancode)) return;
  if (input_ == Input::script && scancode == SDL_SCANCODE_ESCAPE) {
    if (key.repeat == 0) press_escape_while_played();
    return;
  }
  if (paused_) {  // the keystroke that ends a pause is swallowed
    if (key.repeat == 0) {
      paused_ = false;
      update_title();
    }
    return;
  }
  if (input_ == Input::script) return;   // the script types the keys
  if (scancode == SDL_SCANCODE_PAUSE) {  // Ctrl+Pause is Break
    person_.break_key();
    return;
  }
  if (const std::optional<input::HostKey> host = host_key(scancode)) {
    person_.key_down(*host, key_modifiers(mod));
  }
}

void WindowFrontEnd::handle_key_up(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  const bool alt_key =
      scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
  if (!alt_key || (key.keysym.mod & KMOD_ALT) != 0) return;  // Alt still held
  person_.alt_released(!paused_ && input_ == Input::person);
}

void WindowFrontEnd::start_closing() {
  if (closing_) return;
  closing_ = true;
  paused_ = false;
  step_passes_ = 0;
  escape_pending_ = true;
  // Keys typed ahead at a slow pace would take the program long to read
  // before it meets the Esc: the passes left run as fast as they can.
  pacer_.set_rate(input::AS_FAST_AS_POSSIBLE, input::Clock::now());
  std::cout.flush();
  // The program gets its usual way out; if it has not ended in time, the
  // process leaves anyway, its recording ended where the program was.
  watchdog_.start();
}

void WindowFrontEnd::type(std::int64_t check, std::uint16_t code) {
  const bool stored = machine_.key(check, code);  // a full buffer drops it
  if (code == pc::KEY_ESCAPE && escape_pending_ && stored) {
    escape_pending_ = false;
  }
}

void WindowFrontEnd::feed_machine(std::int64_t check) {
  person_.feed_pointer(check, display_.picture_rect(), machine_);
  if (person_.feed_keys(check, machine_)) escape_pending_ = false;
  if (escape_pending_)
    type(check, pc::KEY_ESCAPE);  // again at each check until it fits
}

// The arena's cell under a drawing pixel: on the program's picture, or on
// the inspector's copy of the arena.
std::optional<inspector::Cell> WindowFrontEnd::cell_under(int x, int y) const {
  if (display_.over_picture(x, y)) {
    const std::optional<input::ScreenPixel> cell =
        input::arena_cell_under(display_.picture_rect(), x, y);
    if (!cell) return std::nullopt;
    return inspector::Cell{cell->x, cell->y};
  }
  const input::Rect panel = display_.side_panel_rect();
  if (panel.width <= 0 || panel.height <= 0 || x < panel.x || y < panel.y ||
      x >= panel.x + panel.width || y >= panel.y + panel.height) {
    return std::nullopt;
  }
  return inspector::cell_in_view(
      static_cast<int>(std::int64_t{x - panel.x} * inspector_->width() /
                       panel.width),
      static_cast<int>(std::int64_t{y - panel.y} * inspector_->height() /
                       panel.height));
}

void WindowFrontEnd::program_ended() {
  watchdog_.program_ended(pc::key_checks_answered());
  mode_ = inspector::Mode::ended;
  paused_ = false;
  display_.set_title("handrail - ended");
  display_.set_badge(badge_text(mode_, false));
}

}  // namespace window
