// Fuzz target: the command line parser on any arguments (the input split
// at NUL bytes). Besides not crashing, a command line taken without error
// must be one the program can act on: a FILE for every mode that needs
// one, --force only with --record, no window option with --headless,
// numbers in range; written out again in one plain order
// it must parse to the same options. A refused one says why on one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "fuzz_check.h"

namespace {

constexpr std::size_t MAX_ARGS = 24;

bool same(const app::Options& a, const app::Options& b) {
  return a.mode == b.mode && a.file == b.file && a.force == b.force &&
         a.speed == b.speed && a.scale == b.scale &&
         a.fullscreen == b.fullscreen && a.nearest == b.nearest &&
         a.square_pixels == b.square_pixels && a.help == b.help &&
         a.version == b.version;
}

// The options as a person would write them, in a fixed order.
std::vector<std::string> plain_form(const app::Options& options) {
  std::vector<std::string> args;
  switch (options.mode) {
    case app::Mode::interactive: break;
    case app::Mode::headless: args = {"--headless", options.file}; break;
    case app::Mode::play: args = {"--play", options.file}; break;
    case app::Mode::record: args = {"--record", options.file}; break;
  }
  if (options.force) args.push_back("--force");
  if (options.speed)
    args.insert(args.end(), {"--speed", std::to_string(*options.speed)});
  if (options.scale)
    args.insert(args.end(), {"--scale", std::to_string(*options.scale)});
  if (options.fullscreen) args.push_back("--fullscreen");
  if (options.nearest) args.push_back("--nearest");
  if (options.square_pixels) args.push_back("--square-pixels");
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  std::size_t start = 0;
  while (start <= text.size() && args.size() < MAX_ARGS) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (size == 0) args.clear();

  const app::ParsedCommandLine parsed = app::parse_command_line(args);
  const app::ParsedCommandLine again = app::parse_command_line(args);
  FUZZ_CHECK(parsed.error == again.error && same(parsed.options, again.options),
             "parsing the same arguments twice differs");
  if (!parsed.error.empty()) {
    FUZZ_CHECK(parsed.error.find('\n') == std::string::npos,
               "a refusal of more than one line");
    return 0;
  }
  const app::Options& options = parsed.options;
  if (options.help || options.version) return 0;  // the rest is not read

  const bool file_mode = options.mode != app::Mode::interactive;
  FUZZ_CHECK(!file_mode || !options.file.empty(), "a mode with an empty FILE");
  FUZZ_CHECK(!options.force || options.mode == app::Mode::record,
             "--force without --record");
  FUZZ_CHECK(app::needs_window(options) ||
                 (!options.speed && !options.scale && !options.fullscreen &&
                  !options.nearest && !options.square_pixels),
             "a window option with --headless");
  FUZZ_CHECK(!options.speed || *options.speed >= 0, "a negative speed");
  FUZZ_CHECK(!options.scale ||
                 (*options.scale >= 1 && *options.scale <= app::MAX_SCALE),
             "a scale out of range");
  const std::vector<std::string> plain = plain_form(options);
  const std::vector<std::string_view> plain_args(plain.begin(), plain.end());
  const app::ParsedCommandLine reparsed = app::parse_command_line(plain_args);
  FUZZ_CHECK(reparsed.error.empty(), "the plain form is refused");
  FUZZ_CHECK(same(reparsed.options, options),
             "the plain form parses to other options");
  return 0;
}
