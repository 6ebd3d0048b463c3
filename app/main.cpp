// handrail's entry: the command line, then the chosen front end.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "frontends/headless/runner.h"
#include "frontends/window/run_window.h"
#include "frontends/world/map_file.h"

namespace {

constexpr int EXIT_BAD_USE = 2;

int fail(const std::string& message) {
  std::cerr << "handrail: " << message << '\n';
  return EXIT_BAD_USE;
}

int run_headless(const std::string& file) {
  if (file == "-")
    return headless::run_script(std::cin, "<stdin>", std::cout, std::cerr);
  std::error_code ignored;
  if (std::filesystem::is_directory(file, ignored)) {
    return fail("cannot read '" + file + "': it is a directory");
  }
  std::ifstream script(file, std::ios::binary);
  if (!script) {
    return fail("cannot open '" + file + "': " + std::strerror(errno));
  }
  return headless::run_script(script, file, std::cout, std::cerr);
}

window::WindowOptions window_options(const app::Options& options) {
  window::WindowOptions window;
  window.passes_per_second = options.speed.value_or(window.passes_per_second);
  window.scale = options.scale.value_or(0);
  window.fullscreen = options.fullscreen;
  window.nearest = options.nearest;
  window.square_pixels = options.square_pixels;
  if (options.mode == app::Mode::record) window.record_path = options.file;
  if (options.mode == app::Mode::play) window.play_path = options.file;
  return window;
}

// The script that draws the map's walls, played before the person takes
// over. Walls under the agents' start cells cannot be drawn; saying so.
bool draw_world_first(const std::string& map, window::WindowOptions& window) {
  std::string error;
  const auto script = world::start_script_for_map(map, world::Fit::center,
                                                  "handrail --world", error);
  if (!script) {
    std::cerr << "handrail: " << error << '\n';
    return false;
  }
  if (!script->under_agents.empty()) {
    std::cerr << "handrail: " << script->under_agents.size()
              << " wall cells of " << map << " stay free: agents start there\n";
  }
  window.first_script = script->text;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const app::ParsedCommandLine parsed = app::parse_command_line(args);
  const app::Options& options = parsed.options;
  if (!parsed.error.empty()) {
    return fail(parsed.error + "\nTry 'handrail --help' for the options.");
  }
  if (options.help) {
    std::cout << app::usage_text();
    return 0;
  }
  if (options.version) {
    std::cout << "handrail " HANDRAIL_VERSION "\n";
    return 0;
  }
  if (app::needs_window(options)) {
    window::WindowOptions window = window_options(options);
    if (!options.world.empty() && !draw_world_first(options.world, window)) {
      return EXIT_BAD_USE;
    }
    return window::run_window(window, std::cout, std::cerr);
  }
  return run_headless(options.file);
}
