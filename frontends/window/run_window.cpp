// A window session from power-on to the window's closing.
#include "frontends/window/run_window.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "frontends/headless/runner.h"
#include "frontends/headless/script.h"
#include "frontends/input/recorder.h"
#include "frontends/window/display.h"
#include "frontends/window/window_front_end.h"
#include "frontends/window/window_loss.h"
#include "pc/keyboard_bios.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace window {
namespace {

DisplayOptions display_options(const WindowOptions& options) {
  DisplayOptions display;
  display.scale = options.scale;
  display.fullscreen = options.fullscreen;
  display.filter = options.nearest ? Filter::nearest : Filter::sharp;
  display.shape = options.square_pixels ? SHAPE_SQUARE : SHAPE_4_3;
  return display;
}

// SDL's video for as long as the session lasts.
struct VideoSubsystem {
  bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~VideoSubsystem() {
    if (ready) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// SDL falls back to drawing nowhere when there is no display; that is no
// window for a person, unless asked for by name through SDL_VIDEODRIVER.
bool real_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  return std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// The whole script, read before anything opens; nullopt if unreadable.
std::optional<std::string> load_script(const std::string& path,
                                       std::ostream& err) {
  std::ostringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    err << "handrail: cannot read '" << path << "': it is a directory\n";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "handrail: cannot open '" << path << "': " << std::strerror(errno)
        << '\n';
    return std::nullopt;
  }
  text << in.rdbuf();
  if (in.bad()) {
    err << "handrail: cannot read '" << path << "'\n";
    return std::nullopt;
  }
  return text.str();
}

// The person drives; the recorder, if any, keeps the session.
void run_interactive(Display& display, const WindowOptions& options,
                     std::vector<headless::Command> first, Recorder* recorder) {
  pc::power_on();
  handrail::reset_program_globals();
  WindowFrontEnd front_end(display, options.passes_per_second,
                           WindowFrontEnd::Input::person, recorder);
  if (!first.empty()) front_end.play_first(std::move(first));
  pc::attach_front_end(&front_end);
  handrail::main();
  pc::attach_front_end(nullptr);
  front_end.program_ended();
  if (recorder != nullptr) recorder->ended(pc::key_checks_answered());
  if (!front_end.closing()) front_end.wait_for_close();
}

// The headless runner drives from the script; the window has its turn just
// before the script's at every check, to pace, take events and present.
int run_played(Display& display, const WindowOptions& options,
               const std::string& script, std::string_view name,
               std::ostream& out, std::ostream& err) {
  WindowFrontEnd front_end(display, options.passes_per_second,
                           WindowFrontEnd::Input::script, nullptr);
  std::istringstream in(script);
  const int status = headless::run_script(
      in, name, out, err, [&front_end] { front_end.at_key_check(); });
  front_end.program_ended();
  return status;
}

}  // namespace

int run_window(const WindowOptions& options, std::ostream& out,
               std::ostream& err) {
  std::optional<std::string> script;
  const std::string name =
      options.play_path == "-" ? "<stdin>" : options.play_path;
  if (!options.play_path.empty()) {
    script = load_script(options.play_path, err);
    if (!script) return 2;
    std::istringstream check(*script);
    if (headless::read_script(check).error) {
      std::istringstream again(*script);  // the runner reports it, runs nothing
      return headless::run_script(again, name, out, err);
    }
  }

  headless::Script first;
  if (!options.first_script.empty()) {
    std::istringstream text(options.first_script);
    first = headless::read_script(text);
    if (first.error) {
      err << "handrail: the world's script: line " << first.error->line << ": "
          << first.error->message << '\n';
      return 2;
    }
  }

  VideoSubsystem video;
  std::string error = video.ready ? "" : SDL_GetError();
  if (video.ready && !real_display()) {
    const char* display = std::getenv("DISPLAY");
    error =
        display != nullptr && *display != '\0'
            ? std::string("cannot connect to the X display '") + display + "'"
            : "no display to show it on (is DISPLAY set?); --headless "
              "needs none";
  }
  if (!error.empty()) {
    err << "handrail: cannot open a window: " << error << '\n';
    return 2;
  }

  std::ofstream record_file;
  std::optional<Recorder> recorder;
  if (!options.record_path.empty()) {
    record_file.open(options.record_path, std::ios::out | std::ios::trunc);
    if (!record_file) {
      err << "handrail: cannot write '" << options.record_path
          << "': " << std::strerror(errno) << '\n';
      return 2;
    }
    recorder.emplace(record_file);
  }

  std::unique_ptr<Display> display =
      Display::open(display_options(options), error);
  if (display == nullptr) {
    err << "handrail: cannot open a window: " << error << '\n';
    return 2;
  }
  const WindowLossWatch loss(SDL_GetWindowFromID(display->window_id()));
  int status = 0;
  if (script) {
    status = run_played(*display, options, *script, name, out, err);
  } else {
    run_interactive(*display, options, std::move(first.commands),
                    recorder ? &*recorder : nullptr);
  }
  if (loss.window_gone()) {
    // The program has ended its usual way and everything is written; SDL's
    // tearing down of a window that no longer exists would only end in
    // Xlib's error exit, so the process leaves without it.
    record_file.flush();
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace window
