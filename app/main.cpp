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
    return window::run_window(window_options(options), std::cout, std::cerr);
  }
  return run_headless(options.file);
}
