// handrail's entry: the command line, then the chosen front end.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/play_in_window.h"
#include "app/shared_files.h"
#include "app/standard_streams.h"
#include "app/version.h"
#include "frontends/window/run_window.h"
#include "tools/maps/arena.h"
#include "tools/maps/map_file.h"
#include "tools/replay/exit_status.h"
#include "tools/replay/runner.h"
#include "tools/replay/script_file.h"

namespace {

// For a command line that cannot be used: prints one message and gives the status to return.
int fail(const std::string& message) {
  std::cerr << "handrail: " << message << '\n';
  return replay::EXIT_BAD_INPUT;
}

int run_headless(const std::string& file) {
  // The loader writes its own complaints to standard error, so the failure below adds no message.
  const std::optional<replay::Script> script =
      replay::load_script_file(file, std::cerr);
  if (!script) return replay::EXIT_BAD_INPUT;
  return replay::run_checked_script(*script, replay::script_name(file),
                                    std::cout, std::cerr);
}

window::WindowOptions window_options(const app::Options& options) {
  window::WindowOptions window;
  // Without --speed the window's own default is kept, so that number lives in WindowOptions alone.
  window.passes_per_second = options.speed.value_or(window.passes_per_second);
  window.scale = options.scale.value_or(0);
  window.fullscreen = options.fullscreen;
  window.nearest = options.nearest;
  window.square_pixels = options.square_pixels;
  window.zoom = options.zoom;
  // Only recording passes the file on as an output. In play mode the same option names the script
  // to read, which must not become the recording's target.
  if (options.mode == app::Mode::record) window.record_path = options.file;
  window.replace_recording = options.force;
  if (!options.world.empty()) window.inputs = {options.world};
  return window;
}

// The script that draws the map's walls, played before the person takes
// over. Walls under the agents' start cells cannot be drawn; saying so.
bool draw_world_first(const std::string& map, const std::string& fit,
                      window::WindowOptions& window) {
  std::string error;
  // A fit that does not parse falls back to center here instead of failing.
  const auto script = maps::start_script_for_map(
      map, maps::parse_fit(fit).value_or(maps::Fit::center), "handrail --world",
      error);
  if (!script) {
    std::cerr << "handrail: " << error << '\n';
    return false;
  }
  // A notice only: the session still starts, with those cells free.
  if (!script->under_agents.empty()) {
    std::cerr << "handrail: " << script->under_agents.size()
              << " wall cells of " << map << " stay free: agents start there\n";
  }
  window.first_script = script->text;
  return true;
}

int run(const app::ParsedCommandLine& parsed) {
  const app::Options& options = parsed.options;
  // The error is looked at before anything else, so a faulty line is refused even if help was set
  // too.
  if (!parsed.error.empty()) {
    return fail(parsed.error + "\nTry 'handrail --help' for the options.");
  }
  if (options.help) {
    std::cout << app::usage_text() << app::shared_files_help();
    return replay::EXIT_ENDED;
  }
  if (options.version) {
    std::cout << "handrail " << app::version_text() << '\n';
    return replay::EXIT_ENDED;
  }
  if (app::needs_window(options)) {
    window::WindowOptions window = window_options(options);
    // The map is turned into a script before the window opens, so a map that cannot be used ends
    // the run with no window shown.
    if (!options.world.empty() &&
        !draw_world_first(options.world, options.fit, window)) {
      return replay::EXIT_BAD_INPUT;
    }
    if (options.mode == app::Mode::play) {
      return app::play_in_window(window, options.file, options.hand_over,
                                 std::cout, std::cerr);
    }
    return window::run_window(window, std::cout, std::cerr);
  }
  return run_headless(options.file);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before anything opens a file, which could otherwise be given the number of a
  // closed standard stream.
  app::hold_closed_standard_descriptors();
  // Must precede all output, and the swap of cout's buffer on the next line.
  std::ios::sync_with_stdio(false);
  app::CheckedStandardOutput standard_output;
  // The views point into argv, which lasts as long as the program.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // The run is over before finish flushes what is left; output that could not be written can
  // replace the run's status, even a successful one.
  return standard_output.finish(run(app::parse_command_line(args)));
}
