// The page's turn at each check for a key.
#include "frontends/web/web_front_end.h"

#include <algorithm>
#include <cstring>

#include "frontends/input/arena_view.h"
#include "frontends/input/mouse_keys.h"
#include "frontends/web/dom_keys.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace web {
namespace {

using input::Clock;

// The session header's place.
constexpr std::string_view RECORDED_IN = "the page";

// What the World menu says while a script drives the machine.
constexpr const char* PLAYING_REFUSAL =
    "not while a session plays: the World menu draws into your own session "
    "(Start again, or Load with \"take over\")";
constexpr const char* LEADING_IN_REFUSAL =
    "not while the script plays: the session is yours once it has played "
    "(Esc on the screen takes over at once)";

// A browser timer fires a few milliseconds late at best, so a pass may begin
// up to this much before it is due: the grid of due times then holds, and
// the pace with it, instead of every pass running late.
constexpr auto TIMER_SLACK = std::chrono::milliseconds(4);
// However fast or slow the passes, the page gets a turn at least this often,
// so that its events and its picture keep flowing.
constexpr auto LONGEST_RUN = std::chrono::milliseconds(12);
// A read that waits for a key looks again this often; so does a pause.
constexpr auto KEY_WAIT = std::chrono::milliseconds(10);
constexpr auto PAUSED_WAIT = std::chrono::milliseconds(20);
// Reading the clock is a call out to JavaScript that costs more than a
// pass run flat out (going back, or as fast as possible); then the clock
// is read this seldom, but for the end of a pass the inspector times.
constexpr int PASSES_A_CLOCK_READ_FLAT_OUT = 64;

// The program waits at its next check, not yet answered: the lines that
// run a replay there.
std::string passes_to_wait(const input::Recorder& recorder) {
  std::string lines;
  std::int64_t passes = recorder.passes_until(pc::key_checks_answered() + 1);
  while (passes > 0) {
    const std::int64_t line = std::min(passes, input::MAX_PASSES_PER_LINE);
    lines += "passes " + std::to_string(line) + '\n';
    passes -= line;
  }
  return lines;
}

}  // namespace

WebFrontEnd::WebFrontEnd(Host host, int passes_per_second)
    : host_(host), pacer_(passes_per_second) {
  const auto& palette = pc::default_palette();
  for (int index = 0; index < 256; ++index) {
    const pc::Rgb6 c = palette[index];
    const std::uint8_t bytes[4] = {pc::to_8_bit(c.r), pc::to_8_bit(c.g),
                                   pc::to_8_bit(c.b), 255};
    std::memcpy(&colours_[index], bytes, sizeof bytes);
  }
  inspector_->set_pace(pacer_.rate(), false);
}

void WebFrontEnd::begin_session(Input input) {
  input_ = input;
  recording_.str("");
  recorder_.reset();
  if (input == Input::person) recorder_.emplace(recording_, RECORDED_IN);
  log_ = {};
  machine_ = input::MachineInput(recorder_ ? &*recorder_ : nullptr,
                                 input == Input::person ? &log_ : nullptr);
  tick_checks_.clear();
  known_ticks_.clear();
  leave_for_ = 0;
  again_to_ = 0;
  in_past_ = false;
  undoing_ = false;
  if (input == Input::person) played_.clear();
  world_ = {};
  lead_in_.reset();
  // A new program: the inspector follows it from its first check.
  inspector_ = std::make_unique<inspector::LiveView>();
  person_.forget_keys();
  started_ = true;
  ended_ = false;
  ending_ = false;
  ended_on_request_ = false;
  paused_ = false;
  step_passes_ = 0;
  pacer_.restart(Clock::now());
  meter_.restart(Clock::now());
  inspector_->set_pace(pacer_.rate(), false);
}

std::int64_t WebFrontEnd::program_ended() {
  if (leave_for_ != 0) {
    const std::int64_t check = leave_for_;
    leave_for_ = 0;
    return check;
  }
  ended_ = true;
  ending_ = false;
  paused_ = false;
  if (recorder_) recorder_->ended(pc::key_checks_answered());
  return 0;
}

void WebFrontEnd::run_again_to(std::int64_t check) {
  again_to_ = check;
  in_past_ = !undoing_;
  paused_ = false;
  step_passes_ = 0;
  tick_checks_.clear();
  person_.drop_typed();
  log_.start();
  machine_.forget_mouse();
  person_.forget_place();
  inspector_->start_again();
  pacer_.restart(Clock::now());
}

void WebFrontEnd::lead_in(std::vector<replay::Command> commands) {
  if (input_ != Input::person) return;
  lead_in_ = std::make_unique<input::ScriptFeeder>(std::move(commands));
}

// The script's turn is over (played, or stopped with Esc): the machine's
// mouse stays where it left it until the person's pointer moves.
void WebFrontEnd::take_over() {
  lead_in_.reset();
  person_.pointer_lost();
  person_.forget_place();
}

void WebFrontEnd::end_session() {
  if (!started_ || ended_) return;
  ending_ = true;
  ended_on_request_ = true;
}

std::string WebFrontEnd::session_script() {
  if (input_ == Input::script) return played_;
  if (!recorder_) return {};
  if (in_past()) {
    // Standing in its past, the session is the input up to the pass shown;
    // going on from here would keep just that.
    input::SessionLog kept = log_;
    kept.drop_from(pc::key_checks_answered() + 1);
    std::ostringstream text;
    input::Recorder recorder(text, RECORDED_IN);
    kept.write_to(recorder);
    return text.str() + passes_to_wait(recorder);
  }
  std::string script = recording_.str();
  if (ended_) return script;
  // The recording itself goes on as it was.
  return script + passes_to_wait(*recorder_);
}

bool WebFrontEnd::draw_world(const maps::GridMap& arena, std::string& why) {
  if (playing()) {
    why = PLAYING_REFUSAL;
    return false;
  }
  if (leading_in()) {
    why = LEADING_IN_REFUSAL;
    return false;
  }
  if (ended_) {
    why = "the program has ended";
    return false;
  }
  return world_.start(arena, inspector_->mode(), why);
}

void WebFrontEnd::set_rate(int passes_per_second) {
  pacer_.set_rate(
      std::clamp(passes_per_second, input::SLOWEST_PASSES_PER_SECOND,
                 input::FASTEST_PASSES_PER_SECOND),
      Clock::now());
  meter_.restart(Clock::now());
  inspector_->set_pace(pacer_.rate(), paused_);
}

void WebFrontEnd::toggle_pause() {
  if (ended_ || going_back()) return;
  paused_ = !paused_;
  step_passes_ = 0;
  inspector_->set_pace(pacer_.rate(), paused_);
}

void WebFrontEnd::step() {
  if (ended_ || going_back()) return;
  step_passes_ = harness::TICK_DIVIDER;
  paused_ = false;
  pacer_.restart(Clock::now());
}

void WebFrontEnd::back() {
  if (!paused_ || step_passes_ > 0 || going_back()) return;
  go_back_to(
      input::tick_check_before(tick_checks_, pc::key_checks_answered() + 1));
}

void WebFrontEnd::go_to_tick(int tick) {
  if (!paused_ || step_passes_ > 0 || going_back()) return;
  if (tick < 1 || tick > ticks_known()) return;
  const std::int64_t target = known_ticks_[static_cast<std::size_t>(tick - 1)];
  const std::int64_t now = pc::key_checks_answered() + 1;
  if (target > now && in_past_) {
    // Ahead in the past it stands in: on through the same input.
    again_to_ = target;
    paused_ = false;
    pacer_.restart(Clock::now());
    return;
  }
  go_back_to(target);
}

// Leaves the program at its next check (Esc typed into it, kept out of
// the session's record); program_ended() then hands back the check.
void WebFrontEnd::go_back_to(std::int64_t check) {
  if (check <= 0 || check == pc::key_checks_answered() + 1) return;
  if (input_ != Input::person || ended_ || ending_ || world_.drawing() ||
      leading_in()) {
    return;
  }
  leave_for_ = check;
  paused_ = false;
}

// Strokes are the person's, in edit mode, with nothing else feeding the
// machine just now.
bool WebFrontEnd::person_may_edit() const {
  return started_ && !ended_ && !ending_ && input_ == Input::person &&
         !going_back() && !in_past_ && !leading_in() && !world_.drawing() &&
         inspector_->mode() == inspector::Mode::edit;
}

void WebFrontEnd::say(std::string text) {
  notice_ = std::move(text);
  ++notices_;
}

void WebFrontEnd::undo() {
  if (!person_may_edit()) {
    say("undo works in edit mode, on your own strokes");
    return;
  }
  const std::optional<std::int64_t> from = log_.last_stroke_start();
  if (!from) {
    say("nothing to undo in this visit to edit mode");
    return;
  }
  log_.drop_from(*from);
  recording_.str("");
  recorder_.emplace(recording_, RECORDED_IN);
  log_.write_to(*recorder_);
  person_.pointer_lost();  // a held button presses anew, not on from before
  undoing_ = true;
  paused_before_undo_ = paused_;
  paused_ = false;
  leave_for_ = *from;
}

void WebFrontEnd::clear_walls() {
  std::string why;
  if (!person_may_edit()) {
    say("Clear walls works in edit mode, in your own session");
  } else if (!world_.clear(why)) {
    say(why);
  } else {
    person_.pointer_lost();
  }
}

void WebFrontEnd::pin_at(inspector::Cell cell) {
  if (!inspector_shown_) return;
  const std::int32_t id = inspector_->pin_at(cell);
  say(id != 0 ? "agent " + std::to_string(id) + " pinned"
              : "no agent there: the pin is cleared");
}

void WebFrontEnd::pin_on_screen(int x, int y) {
  if (!inspector_shown_) return;
  if (const std::optional<inspector::Cell> cell = cell_under(x, y)) {
    pin_at(*cell);
  } else {
    inspector_->clear_pin();
    say("the pin is cleared");
  }
}

void WebFrontEnd::run_to_pinned_event() {
  if (!inspector_shown_ || !inspector_->watch_pinned()) {
    say("pin an agent first: tap or click it in the inspector");
    return;
  }
  if (ended_ || going_back()) return;
  paused_ = false;
  step_passes_ = 0;
  pacer_.restart(Clock::now());
  say("running on to agent " + std::to_string(inspector_->pinned()) +
      "'s next detour or give-up");
}

void WebFrontEnd::slower() { set_rate(input::slower_rate(pacer_.rate())); }
void WebFrontEnd::faster() { set_rate(input::faster_rate(pacer_.rate())); }

Activity WebFrontEnd::activity() const {
  if (!started_) return Activity::starting;
  if (ended_) return Activity::ended;
  if (leave_for_ != 0 || again_to_ != 0) return Activity::going_back;
  return paused_ && step_passes_ == 0 ? Activity::paused : Activity::running;
}

// The time at this check, read once for all that ask at it.
Clock::time_point WebFrontEnd::check_time() {
  const bool flat_out = again_to_ != 0 || pacer_.rate() == 0;
  if (!flat_out || inspector_->timing_a_pass() ||
      ++passes_since_clock_ >= PASSES_A_CLOCK_READ_FLAT_OUT) {
    passes_since_clock_ = 0;
    check_time_ = Clock::now();
  }
  return check_time_;
}

void WebFrontEnd::at_key_check() {
  const Clock::time_point now = check_time();
  // What the pass just ended did, before anything is fed.
  inspector_->at_check(now);
  const std::int64_t check = pc::key_checks_answered() + 1;
  if (inspector_->last_pass_ticked() && leave_for_ == 0) {
    tick_checks_.push_back(check);
    if (tick_checks_.size() > known_ticks_.size())
      known_ticks_.push_back(check);
  }
  if (inspector_->watched_event_reached() && again_to_ == 0) {
    paused_ = true;  // the tick of the pinned agent's detour or give-up
    step_passes_ = 0;
    inspector_->set_pace(pacer_.rate(), true);
    say("agent " + std::to_string(inspector_->pinned()) +
        ": a detour or give-up at tick " + std::to_string(tick()));
  }
  if (leave_or_feed_again(check, now)) return;
  pace(now);
  bool waited = false;
  while (paused_ && step_passes_ == 0 && !ending_ && leave_for_ == 0) {
    stay_paused();
    waited = true;
  }
  // Asked for while paused.
  if (leave_or_feed_again(check, waited ? Clock::now() : now)) return;
  const bool stepping = step_passes_ > 0;
  if (step_passes_ > 0 && --step_passes_ == 0) {
    paused_ = true;  // the next check waits again
    inspector_->set_pace(pacer_.rate(), true);
  }
  if (in_past_ && !stepping) go_on_from_the_past(check);
  if (in_past_) {
    log_.feed(check);  // a step through the past it had
  } else if (input_ == Input::person) {
    feed_machine(check);
  } else if (ending_) {
    type_ending(check);
  }
  if (meter_.count_pass(now)) {
    inspector_->set_pace(pacer_.rate(), paused_);
  }
  // A tick's cost is shown only in the inspector: hidden, no pass is timed,
  // and flat out the clock is then read only every so many passes.
  if (inspector_shown_) inspector_->pass_begins();
}

// While leaving the program, Esc at each check until it ends; while running
// again to a check, the log's input and nothing else, with the browser's
// turn now and then. At that check it stands paused. False when neither.
bool WebFrontEnd::leave_or_feed_again(std::int64_t check,
                                      Clock::time_point now) {
  if (leave_for_ != 0) {
    if (pc::keys_waiting() == 0) pc::type_key(pc::KEY_ESCAPE);
    return true;
  }
  if (again_to_ == 0) return false;
  if (check < again_to_) {
    log_.feed(check);
    if (now - last_yield_ >= LONGEST_RUN) sleep_for(Clock::duration::zero());
    return true;
  }
  again_to_ = 0;
  paused_ = !undoing_ || paused_before_undo_;
  if (undoing_) known_ticks_ = tick_checks_;  // nothing followed the undo
  undoing_ = false;
  step_passes_ = 0;
  inspector_->set_pace(pacer_.rate(), paused_);
  pacer_.restart(Clock::now());
  return false;
}

// Going on from the past: what followed this pass is no longer so, in the
// log or in the record, which is written again from the log.
void WebFrontEnd::go_on_from_the_past(std::int64_t check) {
  in_past_ = false;
  log_.drop_from(check);
  known_ticks_ = tick_checks_;
  recording_.str("");
  recorder_.emplace(recording_, RECORDED_IN);
  log_.write_to(*recorder_);
  machine_.forget_mouse();
  person_.pointer_lost();
}

// Waits until the pass may begin, in the browser's event loop.
void WebFrontEnd::pace(Clock::time_point now) {
  if (world_.drawing()) {  // as fast as the page allows
    if (now - last_yield_ >= LONGEST_RUN) sleep_for(Clock::duration::zero());
    pacer_.restart(now);
    return;
  }
  const Clock::time_point due = pacer_.due(now);
  if (due - now > TIMER_SLACK) {
    sleep_for(due - now - TIMER_SLACK);
  } else if (now - last_yield_ >= LONGEST_RUN) {
    sleep_for(Clock::duration::zero());
  }
}

void WebFrontEnd::stay_paused() {
  sleep_for(PAUSED_WAIT);
  if (!paused_ || step_passes_ > 0) {
    pacer_.restart(Clock::now());
    meter_.restart(Clock::now());
  }
}

void WebFrontEnd::sleep_for(Clock::duration wait) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
  // Flat out, the browser's turn is a short one; paced, a timer's, in which
  // its input and its frames come as they always did.
  const bool flat_out = again_to_ != 0 || pacer_.rate() == 0;
  host_.sleep_ms(ms.count() == 0 && flat_out ? -1
                                             : static_cast<int>(ms.count()));
  last_yield_ = Clock::now();
}

bool WebFrontEnd::wait_for_key() {
  const std::int64_t check = pc::key_checks_answered();
  while (true) {
    if (leave_for_ != 0) {
      if (pc::keys_waiting() == 0) pc::type_key(pc::KEY_ESCAPE);
      return true;
    }
    if (in_past_) {
      log_.feed(check);
      if (pc::keys_waiting() > 0) return true;
      if (again_to_ != 0) return false;  // the first run waited no longer
      go_on_from_the_past(check + 1);
    }
    if (input_ == Input::person) person_.feed_keys(check, machine_);
    if (ending_) type_ending(check);
    if (pc::keys_waiting() > 0) return true;
    sleep_for(KEY_WAIT);
  }
}

void WebFrontEnd::feed_machine(std::int64_t check) {
  // The person's turn waits while a script leads in or a world is drawn;
  // End does not.
  if (!ending_ && lead_in_ != nullptr) {
    if (lead_in_->feed(check, machine_)) return;
    take_over();
  }
  if (!ending_ && world_.feed(check, machine_)) return;
  person_.feed_pointer(check, picture_, machine_);
  person_.feed_keys(check, machine_);
  if (ending_) type_ending(check);
}

// Esc, behind anything typed already; a full buffer drops it, so it is
// typed again at later checks until it fits.
void WebFrontEnd::type_ending(std::int64_t check) {
  if (machine_.key(check, pc::KEY_ESCAPE)) ending_ = false;
}

void WebFrontEnd::resize(int width, int height, bool arena_only) {
  picture_ = arena_only ? input::arena_view(width, height)
                        : input::letterbox(width, height, input::SHAPE_4_3);
}

bool WebFrontEnd::pointer(int x, int y, int buttons) {
  // While paused, or while a script drives, the machine's mouse stays.
  if (!ended_ && !paused_ && !going_back() && input_ == Input::person &&
      !leading_in()) {
    person_.pointer_report(x, y, buttons);
  }
  if (inspector_shown_) inspector_->point_at(cell_under(x, y));
  return input::over_picture(picture_, x, y);
}

// The arena's cell under a canvas drawing pixel, as the program sees it.
std::optional<inspector::Cell> WebFrontEnd::cell_under(int x, int y) const {
  const std::optional<input::ScreenPixel> cell =
      input::arena_cell_under(picture_, x, y);
  if (!cell) return std::nullopt;
  return inspector::Cell{cell->x, cell->y};
}

void WebFrontEnd::pointer_lost() { person_.pointer_lost(); }

// Host controls never reach the program.
KeyUse WebFrontEnd::carry_out(input::HostControl control, bool repeat) {
  if (repeat && !input::repeats(control)) return KeyUse::taken;
  switch (control) {
    case input::HostControl::full_screen: return KeyUse::full_screen;
    case input::HostControl::pause: toggle_pause(); break;
    case input::HostControl::step: step(); break;
    case input::HostControl::back: back(); break;
    case input::HostControl::slower: slower(); break;
    case input::HostControl::faster: faster(); break;
    case input::HostControl::screenshot: return KeyUse::screenshot;
    case input::HostControl::inspector: return KeyUse::inspector;
    case input::HostControl::layers: next_inspector_layers(); break;
    case input::HostControl::undo: undo(); break;
    case input::HostControl::clear_walls: clear_walls(); break;
    case input::HostControl::run_to_event: run_to_pinned_event(); break;
    default: break;  // the mouse keys, in key_down
  }
  return KeyUse::taken;
}

KeyUse WebFrontEnd::key_down(std::string_view dom_code,
                             input::KeyModifiers modifiers, bool repeat,
                             bool on_screen) {
  if (const std::optional<input::HostControl> control =
          page_control(dom_code, modifiers)) {
    if (input::is_mouse_key(*control)) {  // as the pointer would
      // The screen's keys only: elsewhere the arrows are the control's.
      if (!on_screen) return KeyUse::browser;
      const bool pointer_drives = started_ && !ended_ && !going_back() &&
                                  !paused_ && input_ == Input::person &&
                                  !leading_in();
      if (pointer_drives && (!repeat || input::repeats(*control))) {
        input::press_mouse_key(*control, modifiers.shift, picture_, person_);
      }
      return KeyUse::taken;
    }
    return carry_out(*control, repeat);
  }
  if (!on_screen) return KeyUse::browser;
  const std::optional<input::HostKey> key = host_key(dom_code);
  const bool pc_key = key || dom_code == "Pause";
  if (!pc_key || ended_ || !started_) return KeyUse::browser;  // F5 reloads
  if (going_back()) return KeyUse::taken;  // the past is not typed into
  if (paused_) {  // the keystroke that ends a pause is swallowed
    if (!repeat) toggle_pause();
    return KeyUse::taken;
  }
  if (input_ == Input::script) {  // the script types the keys; Esc stops it
    if (key == input::HostKey::escape) end_session();
    return KeyUse::taken;
  }
  if (leading_in()) {  // the script types the keys; Esc hands over now
    if (key == input::HostKey::escape && !repeat) take_over();
    return KeyUse::taken;
  }
  if (!key) {  // Ctrl+Pause is Break
    person_.break_key();
    return KeyUse::taken;
  }
  // Auto-repeat arrives as further key-downs and types again, as on the PC.
  person_.key_down(*key, modifiers);
  return KeyUse::taken;
}

void WebFrontEnd::key_up(std::string_view dom_code, bool alt_held) {
  if (alt_held || (dom_code != "AltLeft" && dom_code != "AltRight")) return;
  person_.alt_released(!ended_ && !paused_ && !going_back() &&
                       input_ == Input::person);
}

void WebFrontEnd::type(std::uint16_t code) {
  if (!started_ || ended_) return;
  if (code == pc::KEY_ESCAPE) {
    end_session();  // End ends a paused session too
  } else if (going_back()) {
    return;
  } else if (paused_) {
    toggle_pause();  // swallowed, as a key on the keyboard would be
  } else if (input_ == Input::person && !leading_in()) {
    person_.type(code);
  }
}

const std::uint8_t* WebFrontEnd::take_frame() {
  if (going_back()) return nullptr;  // the picture it went back from stays
  const bool graphics = pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  const std::uint8_t* frame = pc::frame_buffer();
  const bool same =
      taken_once_ && graphics == shown_graphics_ &&
      (!graphics || std::memcmp(frame, shown_.data(), shown_.size()) == 0);
  if (same) return nullptr;
  taken_once_ = true;
  shown_graphics_ = graphics;
  if (graphics) {
    std::memcpy(shown_.data(), frame, shown_.size());
    for (int i = 0; i < pc::FRAME_BUFFER_BYTES; ++i)
      rgba_[i] = colours_[shown_[i]];
  } else {
    rgba_.fill(colours_[0]);  // text mode, or no mode yet: a blank screen
  }
  return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

const std::uint8_t* WebFrontEnd::screenshot() {
  if (pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) {
    pc::screen_without_cursor(still_.data());
  } else {
    still_.fill(0);
  }
  for (int i = 0; i < pc::FRAME_BUFFER_BYTES; ++i) {
    still_rgba_[i] = colours_[still_[i]];
  }
  return reinterpret_cast<const std::uint8_t*>(still_rgba_.data());
}

void WebFrontEnd::show_inspector(bool shown) {
  inspector_shown_ = shown;
  if (!shown) inspector_->point_at(std::nullopt);
}

void WebFrontEnd::next_inspector_layers() {
  if (inspector_shown_) inspector_->next_layers();
}

void WebFrontEnd::point_in_inspector(int x, int y) {
  if (inspector_shown_) inspector_->point_at(inspector::cell_in_view(x, y));
}

const std::uint8_t* WebFrontEnd::take_inspector(bool again) {
  if (!inspector_shown_ || going_back()) return nullptr;
  const inspector::RgbImage* image = inspector_->update(again);
  if (image == nullptr) return nullptr;
  const std::vector<std::uint8_t>& rgb = image->bytes();
  const std::size_t pixels = rgb.size() / 3;
  inspector_rgba_.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    inspector_rgba_[i * 4] = rgb[i * 3];
    inspector_rgba_[i * 4 + 1] = rgb[i * 3 + 1];
    inspector_rgba_[i * 4 + 2] = rgb[i * 3 + 2];
    inspector_rgba_[i * 4 + 3] = 255;
  }
  return inspector_rgba_.data();
}

}  // namespace web
