// The command line of handrail: what the user asked for, checked.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

enum class Mode { interactive, headless, play, record };

constexpr int MAX_SCALE = 16;

struct Options {
  Mode mode = Mode::interactive;
  std::string file;          // the FILE of --headless, --play or --record
  bool force = false;        // --force: --record may replace an existing FILE
  std::string world;         // --world MAP: its walls drawn first
  std::string fit;           // --fit center|crop|scale: how MAP is fitted
  std::optional<int> speed;  // passes per second; 0 as fast as possible
  std::optional<int> scale;  // 1..MAX_SCALE
  bool fullscreen = false;
  bool nearest = false;        // plain nearest sampling at whole factors
  bool square_pixels = false;  // 16:10 instead of 4:3
  bool zoom = false;           // --zoom: the arena fills the window
  bool hand_over = false;      // --hand-over: --play's end hands over
  bool help = false;           // --help: the usage and nothing else
  bool version = false;        // --version: the version and nothing else
};

struct ParsedCommandLine {
  Options options;
  std::string error;  // empty when the command line is good
};

// Parses the arguments after the program name, left to right. --help and
// --version end the parsing where they stand.
ParsedCommandLine parse_command_line(std::span<const std::string_view> args);

// Whether the options need the desktop window.
bool needs_window(const Options& options);

// The --help text, every option with what it does.
std::string_view usage_text();

}  // namespace app
