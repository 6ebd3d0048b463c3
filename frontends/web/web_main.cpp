// The browser build's entry and the functions the page's script calls. The
// program runs on the browser's main thread; built with ASYNCIFY, it returns
// to the browser's event loop whenever the front end sleeps.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frontends/web/dom_keys.h"
#include "frontends/web/web_front_end.h"
#include "frontends/input/pacing.h"
#include "pc/keyboard_bios.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "shell/program.h"

// clang-format off
EM_JS(void, page_show_pace, (int rate, double measured), {
  if (Module.onPace) Module.onPace(rate, measured);
});
EM_JS(void, page_program_ended, (), {
  if (Module.onProgramEnded) Module.onProgramEnded();
});
// clang-format on

namespace {

void sleep_in_browser(int milliseconds) {
  emscripten_sleep(static_cast<unsigned>(milliseconds));
}

web::WebFrontEnd& front_end() {
  static web::WebFrontEnd the_front_end(
      web::Host{sleep_in_browser, page_show_pace},
      window::DEFAULT_PASSES_PER_SECOND);
  return the_front_end;
}

// Bits of the page's modifier word.
constexpr int MOD_SHIFT = 1;
constexpr int MOD_CTRL = 2;
constexpr int MOD_ALT = 4;
constexpr int MOD_CAPS_LOCK = 8;
constexpr int MOD_NUM_LOCK = 16;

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

// "--speed N": passes per second, 0 as fast as possible.
int passes_per_second(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--speed") != 0) continue;
    char* end = nullptr;
    const long speed = std::strtol(argv[i + 1], &end, 10);
    if (end != argv[i + 1] && *end == '\0' && speed >= 0 &&
        speed <= 1'000'000) {
      return static_cast<int>(speed);
    }
    std::fprintf(stderr, "handrail: speed '%s' is not 0..1000000; using %d\n",
                 argv[i + 1], window::DEFAULT_PASSES_PER_SECOND);
  }
  return window::DEFAULT_PASSES_PER_SECOND;
}

}  // namespace

int main(int argc, char** argv) {
  front_end().set_rate(passes_per_second(argc, argv));
  pc::power_on();
  handrail::reset_program_globals();
  pc::attach_front_end(&front_end());
  handrail::main();
  pc::attach_front_end(nullptr);
  front_end().program_ended();
  page_program_ended();
  return 0;
}

// The page's calls. Coordinates are the canvas's drawing pixels.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_resize(int width, int height) {
  front_end().resize(width, height);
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

// Returns 1 when the key belongs to the PC's keyboard.
EMSCRIPTEN_KEEPALIVE int web_key_down(int modifiers) {
  return front_end().key_down(key_name_view(), modifiers_of(modifiers)) ? 1 : 0;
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

EMSCRIPTEN_KEEPALIVE double web_checks_answered() {
  return static_cast<double>(pc::key_checks_answered());
}

EMSCRIPTEN_KEEPALIVE int web_video_mode() { return pc::video_mode(); }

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
