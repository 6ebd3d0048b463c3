// The browser build's entry and the functions the page's script calls. The
// program runs on the browser's main thread; built with ASYNCIFY, it returns
// to the browser's event loop whenever the front end sleeps. The entry runs
// one session after another: the person's (recorded), or a replay script's
// (as the headless runner plays it, the page pacing it), each from power-on.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "frontends/input/pacing.h"
#include "frontends/web/dom_keys.h"
#include "frontends/web/page_front_end.h"
#include "frontends/web/person_session.h"
#include "frontends/web/speed_argument.h"
#include "pc/front_end.h"
#include "tools/replay/runner.h"
#include "tools/replay/script.h"

// clang-format off
EM_JS(void, page_problem_changed, (), {
  if (Module.onProblem) Module.onProblem();
});
EM_JS(void, page_session_ended, (int another), {
  if (Module.onSessionEnded) Module.onSessionEnded(another);
});
// clang-format on

namespace {

void sleep_in_browser(int milliseconds) {
  emscripten_sleep(static_cast<unsigned>(milliseconds));
}

}  // namespace

web::WebFrontEnd& web::page_front_end() {
  static WebFrontEnd the_front_end(Host{sleep_in_browser},
                                   input::DEFAULT_PASSES_PER_SECOND);
  return the_front_end;
}

namespace {

web::WebFrontEnd& front_end() { return web::page_front_end(); }

// The session the page asked for next.
struct Request {
  bool pending = false;
  bool script = false;
  bool take_over = false;  // the script leads into the person's session
  std::string text;        // the script
  std::string name;        // its file's name, for messages
};
Request request;

// Texts for the page: a problem to show (a bad ?speed=, a script's error),
// a played script's output, and the last text handed over.
std::string problem;
std::string output;
std::string handed;

constexpr int WAIT_FOR_REQUEST_MS = 20;

void run_played_session(const std::string& script, const std::string& name) {
  front_end().set_played_script(script);
  front_end().begin_session(web::WebFrontEnd::Input::script);
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  replay::run_script(in, name, out, err, [] { front_end().at_key_check(); });
  front_end().program_ended();
  output = out.str();
  // A script stopped on purpose leaves lines unread: no fault of its own.
  if (!front_end().ended_on_request()) problem = err.str();
}

// Returns the text's length.
int hand_over(std::string text) {
  handed = std::move(text);
  return static_cast<int>(handed.size());
}

// Bits of the page's modifier word.
constexpr int MOD_SHIFT = 1;
constexpr int MOD_CTRL = 2;
constexpr int MOD_ALT = 4;
constexpr int MOD_CAPS_LOCK = 8;
constexpr int MOD_NUM_LOCK = 16;
constexpr int MOD_REPEAT = 32;  // the key is held and repeating
constexpr int MOD_SCREEN = 64;  // the screen has the keyboard's focus

input::KeyModifiers modifiers_of(int bits) {
  return {(bits & MOD_SHIFT) != 0, (bits & MOD_CTRL) != 0,
          (bits & MOD_ALT) != 0, (bits & MOD_CAPS_LOCK) != 0,
          (bits & MOD_NUM_LOCK) != 0};
}

constexpr int KEY_NAME_BYTES = 32;  // the longest DOM code name is 20
char key_name[KEY_NAME_BYTES] = {};

std::string_view key_name_view() {
  return {key_name, strnlen(key_name, KEY_NAME_BYTES)};
}

}  // namespace

int main(int argc, char** argv) {
  const web::SpeedChoice speed = web::speed_from_arguments(argc, argv);
  problem = speed.problem;
  page_problem_changed();
  front_end().set_rate(speed.passes_per_second);
  while (true) {
    while (!request.pending) emscripten_sleep(WAIT_FOR_REQUEST_MS);
    const Request next = std::move(request);
    request = {};
    if (next.script && next.take_over) {
      std::istringstream in(next.text);
      web::run_person_session(front_end(), replay::read_script(in).commands);
    } else if (next.script) {
      run_played_session(next.text, next.name);
    } else {
      web::run_person_session(front_end());
    }
    page_session_ended(request.pending ? 1 : 0);
  }
}

// The page's calls. Coordinates are the canvas's drawing pixels; texts go
// in through memory the page allocates and come out through hand_over's
// buffer (web_text), valid until the next call that hands one over.
extern "C" {

// A person's session from power-on, after the one running (if any) ends.
EMSCRIPTEN_KEEPALIVE void web_start() {
  request = {};
  request.pending = true;
  front_end().end_session();
}

// A replay script to play from power-on, after the one running ends; the
// whole script is checked first. Returns 1 when it will play, 0 when it
// is refused (web_problem then tells why, naming the file and line). With
// take_over nonzero the person takes over where it leaves the program,
// instead of the program ending there.
EMSCRIPTEN_KEEPALIVE int web_load(const char* text, int length,
                                  const char* name, int name_length,
                                  int take_over) {
  std::string script(text, static_cast<std::size_t>(length));
  std::string file(name, static_cast<std::size_t>(name_length));
  std::istringstream in(script);
  std::ostringstream error;  // "NAME:LINE: message", as the runner says it
  if (replay::report_script_error(replay::read_script(in), file, error)) {
    problem = error.str();
    if (!problem.empty() && problem.back() == '\n') problem.pop_back();
    return 0;
  }
  problem.clear();
  output.clear();
  request = {true, true, take_over != 0, std::move(script), std::move(file)};
  front_end().end_session();
  return 1;
}

// The session so far as a replay script; returns its length.
EMSCRIPTEN_KEEPALIVE int web_session() {
  return hand_over(front_end().session_script());
}
// What to show as a problem (empty: none); returns its length.
EMSCRIPTEN_KEEPALIVE int web_problem() { return hand_over(problem); }
// What the last played script printed (its dumps and "ended" line).
EMSCRIPTEN_KEEPALIVE int web_output() { return hand_over(output); }
EMSCRIPTEN_KEEPALIVE const char* web_text() { return handed.c_str(); }

// The status line's facts.
EMSCRIPTEN_KEEPALIVE int web_activity() {
  return static_cast<int>(front_end().activity());
}
EMSCRIPTEN_KEEPALIVE int web_mode() {
  return static_cast<int>(front_end().mode());
}
EMSCRIPTEN_KEEPALIVE int web_playing() {
  return front_end().script_plays() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int web_rate() { return front_end().rate(); }
EMSCRIPTEN_KEEPALIVE double web_measured_pace() {
  return front_end().measured_pace();
}
EMSCRIPTEN_KEEPALIVE double web_checks_answered() {
  return static_cast<double>(pc::key_checks_answered());
}
EMSCRIPTEN_KEEPALIVE int web_video_mode() { return pc::video_mode(); }

// The host controls, for the page's buttons.
EMSCRIPTEN_KEEPALIVE void web_pause() { front_end().toggle_pause(); }
EMSCRIPTEN_KEEPALIVE void web_step() { front_end().step(); }
EMSCRIPTEN_KEEPALIVE void web_back() { front_end().back(); }
EMSCRIPTEN_KEEPALIVE void web_go_to_tick(int tick) {
  front_end().go_to_tick(tick);
}
// The movement ticks up to the pass shown, and in all the session has had.
EMSCRIPTEN_KEEPALIVE int web_tick() { return front_end().tick(); }
EMSCRIPTEN_KEEPALIVE int web_ticks_known() { return front_end().ticks_known(); }
EMSCRIPTEN_KEEPALIVE int web_in_past() { return front_end().in_past() ? 1 : 0; }
// While going back, the check it runs again to (0 while leaving).
EMSCRIPTEN_KEEPALIVE double web_going_back_to() {
  return static_cast<double>(front_end().going_back_to());
}
EMSCRIPTEN_KEEPALIVE void web_undo() { front_end().undo(); }
EMSCRIPTEN_KEEPALIVE void web_clear_walls() { front_end().clear_walls(); }
// The front end's last brief message (a refusal, a stop); how many so far.
EMSCRIPTEN_KEEPALIVE int web_notice() {
  return hand_over(front_end().notice());
}
EMSCRIPTEN_KEEPALIVE int web_notices() { return front_end().notices(); }
EMSCRIPTEN_KEEPALIVE void web_slower() { front_end().slower(); }
EMSCRIPTEN_KEEPALIVE void web_faster() { front_end().faster(); }
// The pace slider: a rate of the ladder Slower and Faster step through,
// which the page walks with the next two (0: as fast as possible).
EMSCRIPTEN_KEEPALIVE void web_set_rate(int passes_per_second) {
  front_end().set_rate(passes_per_second);
}
EMSCRIPTEN_KEEPALIVE int web_slower_rate(int passes_per_second) {
  return input::slower_rate(passes_per_second);
}
EMSCRIPTEN_KEEPALIVE int web_faster_rate(int passes_per_second) {
  return input::faster_rate(passes_per_second);
}
// A keystroke from an on-screen control (Esc ends the session).
EMSCRIPTEN_KEEPALIVE void web_type(int code) {
  front_end().type(static_cast<std::uint16_t>(code));
}
// The screen without the cursor, 320 x 200 RGBA.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_screenshot() {
  return front_end().screenshot();
}

// arena_only: the closer view, the arena filling the canvas.
EMSCRIPTEN_KEEPALIVE void web_resize(int width, int height, int arena_only) {
  front_end().resize(width, height, arena_only != 0);
}

EMSCRIPTEN_KEEPALIVE int web_picture_x() {
  return front_end().picture_rect().x;
}
EMSCRIPTEN_KEEPALIVE int web_picture_y() {
  return front_end().picture_rect().y;
}
EMSCRIPTEN_KEEPALIVE int web_picture_width() {
  return front_end().picture_rect().width;
}
EMSCRIPTEN_KEEPALIVE int web_picture_height() {
  return front_end().picture_rect().height;
}

// Returns 1 when the pointer is over the picture (the page then hides its
// own pointer: the driver's cursor is the one to see there).
EMSCRIPTEN_KEEPALIVE int web_pointer(int x, int y, int buttons) {
  return front_end().pointer(x, y, buttons) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_pointer_lost() { front_end().pointer_lost(); }

// The page writes a key's KeyboardEvent.code here, NUL-terminated, before
// each key call: a fixed place, since the program's stack is not the page's
// to use while the program sleeps.
EMSCRIPTEN_KEEPALIVE char* web_key_name() { return key_name; }

// What became of the key: a web::KeyUse. Only while the screen has the
// focus does a key reach the PC; the page's controls work everywhere.
EMSCRIPTEN_KEEPALIVE int web_key_down(int modifiers) {
  return static_cast<int>(front_end().key_down(
      key_name_view(), modifiers_of(modifiers), (modifiers & MOD_REPEAT) != 0,
      (modifiers & MOD_SCREEN) != 0));
}

EMSCRIPTEN_KEEPALIVE void web_key_up(int modifiers) {
  front_end().key_up(key_name_view(), (modifiers & MOD_ALT) != 0);
}

// The code the key would type, or -1 for none; types nothing.
EMSCRIPTEN_KEEPALIVE int web_key_code(int modifiers) {
  const std::optional<input::HostKey> key = web::host_key(key_name_view());
  if (!key) return -1;
  const std::optional<std::uint16_t> code =
      input::bios_code(*key, modifiers_of(modifiers));
  return code ? *code : -1;
}

// 320 x 200 RGBA bytes when the screen changed since last taken, else 0.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_take_frame() {
  return front_end().take_frame();
}

// The inspector, shown (1) or hidden (0) by the page's controls.
EMSCRIPTEN_KEEPALIVE void web_inspector_show(int shown) {
  front_end().show_inspector(shown != 0);
}

EMSCRIPTEN_KEEPALIVE void web_inspector_next_layers() {
  front_end().next_inspector_layers();
}

// The pointer over the inspector's canvas, in pixels of its view; negative
// when it left the canvas.
EMSCRIPTEN_KEEPALIVE void web_inspector_pointer(int x, int y) {
  front_end().point_in_inspector(x, y);
}

// The inspector's pin, from a tap or a click on its copy of the arena at
// pixel (x, y) of its view, or on the screen at canvas pixel (x, y).
EMSCRIPTEN_KEEPALIVE void web_inspector_pin(int x, int y) {
  if (const std::optional<inspector::Cell> cell =
          inspector::cell_in_view(x, y)) {
    front_end().pin_at(*cell);
  }
}
EMSCRIPTEN_KEEPALIVE void web_screen_pin(int x, int y) {
  front_end().pin_on_screen(x, y);
}
EMSCRIPTEN_KEEPALIVE void web_run_to_event() {
  front_end().run_to_pinned_event();
}

EMSCRIPTEN_KEEPALIVE int web_inspector_width() {
  return front_end().inspector_width();
}
EMSCRIPTEN_KEEPALIVE int web_inspector_height() {
  return front_end().inspector_height();
}

// The inspector's view as RGBA bytes when it changed since last taken (or,
// with again nonzero, whether or not), else 0; 0 while it is hidden.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_take_inspector(int again) {
  return front_end().take_inspector(again != 0);
}

}  // extern "C"
