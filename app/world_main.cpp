// handrail-world: worlds to start from. Turns map files into replay scripts
// that draw them, generates mazes, and keeps what a script drew as a map.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/standard_streams.h"
#include "app/version.h"
#include "tools/files/output_file.h"
#include "tools/files/shown_text.h"
#include "tools/maps/arena.h"
#include "tools/maps/generators.h"
#include "tools/maps/map_file.h"
#include "tools/maps/map_script.h"
#include "tools/maps/map_writer.h"
#include "tools/maps/program_run.h"
#include "tools/replay/exit_status.h"

namespace {

// Only save ends with this status, when the script ran but there are no walls to write.
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_BAD_USE = replay::EXIT_BAD_INPUT;

// Printed as it stands by --help. The numbers in it are typed by hand, so a change to the bounds
// checked in maze_command or to maps::MAX_CORRIDOR needs a change here too.
constexpr std::string_view USAGE =
    R"(usage: handrail-world script MAP [--fit center|crop|scale] [-o FILE]
       handrail-world maze --kind KIND --seed N [--corridor W] [--density P]
                           [--as map|script] [-o FILE]
       handrail-world save SCRIPT [-o FILE.map]
       handrail-world --help | --version
       (script, maze and save take --force too)

script  writes a replay script that draws MAP's walls in edit mode and leaves
        the program there, buttons up, without Esc. MAP is a text map
        (type octile, height, width, map, the rows: . G S free, @ O T W
        walls) or a PNG picture (dark pixels are walls), a file or a pipe
        ('-' for standard input). A 120 x 128 map is
        the arena itself, its outer ring the frame; any other size is fitted
        to the 118 x 126 interior:
          center  the map's middle on the interior's middle, cut or padded
                  with free cells (the default)
          crop    the map's top-left corner on the interior's, cut or padded
          scale   the whole map, one factor both ways, each cell taking the
                  map's cell under its centre (nearest)
        Wall cells under the agents' start cells are reported and stay free:
        the program never draws over an agent.
maze    generates a world: KIND is division (recursive division), perfect
        (randomised depth-first: one way between any two cells), rooms
        (rooms joined by doors), spiral, or blocks (square blocks at
        --density P percent, 1..90, default 20). The same seed gives the
        same world. W is the corridor, gap and door width, 1..16 (default
        1). Written as a script, or as a map with --as map or an -o file
        ending in .map.
save    runs a replay script with no window and writes the walls of its last
        screen as a 120 x 128 map (the frame as walls).

-o FILE writes to FILE instead of standard output, whole or not at all: an
        existing FILE is kept unless --force, and FILE may not be the input.
Exit status: 0 done; 1 the script never showed the arena; 2 a bad command
line or input, or FILE refused; 3 the output could not be written (the
reason is given).
)";

// Returns the status so that a caller can print and leave in one statement: return bad_use(...).
int bad_use(const std::string& message) {
  std::cerr << "handrail-world: " << message
            << "\nTry 'handrail-world --help'.\n";
  return EXIT_BAD_USE;
}

int failed(const std::string& message) {
  std::cerr << "handrail-world: " << message << '\n';
  return EXIT_FAILED;
}

// Reads plain decimal digits and gives nothing for an empty text, a sign, a space or a value above
// max. max must be at least 9, since max - digit would wrap round for a greater digit; the callers
// here pass UINT64_MAX and check their own narrower range afterwards.
std::optional<std::uint64_t> parse_number(std::string_view text,
                                          std::uint64_t max) {
  // UINT64_MAX has 20 digits, so a longer text cannot fit unless it is padded with zeros, and that
  // is refused too.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so value never overflows. With max 25, "26" stops at digit 6
    // because 2 > (25 - 6) / 10 = 1, while "25" passes because 2 > (25 - 5) / 10 = 2 is false.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The words after the command: options with values, and the rest in order.
struct Arguments {
  bool force = false;
  // In command-line order, with each name at most once, as split refuses repeats.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> positional;
  // When not empty, split stopped at the faulty word and the other fields are incomplete; each
  // command checks this first.
  std::string error;

  // Removes the option it finds, so a second take of the same name gives nothing. maze_command has
  // to put -o back for that reason.
  std::optional<std::string> take(std::string_view name) {
    for (auto it = options.begin(); it != options.end(); ++it) {
      if (it->first == name) {
        // Copied out before the erase, which invalidates the iterator.
        std::string value = it->second;
        options.erase(it);
        return value;
      }
    }
    return std::nullopt;
  }
};

// Each option in known takes exactly one value, the next word; --force is the only one without.
// Names are compared whole, so "--seed=5" is an unknown option, and so is a bare "--". Options and
// positional words may come in any order.
Arguments split(const std::vector<std::string>& words,
                const std::vector<std::string_view>& known) {
  Arguments args;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" counts as positional, since it stands for standard input; an empty word does too.
    if (word.size() < 2 || word[0] != '-') {
      args.positional.push_back(word);
      continue;
    }
    if (word == "--force") {
      if (args.force) {
        args.error = "--force given twice";
        return args;
      }
      args.force = true;
      continue;
    }
    bool found = false;
    for (std::string_view option : known) found = found || option == word;
    if (!found) {
      args.error = "unknown option " + files::quoted_text(word, 64);
      return args;
    }
    // Keeps the words[++i] below within the list.
    if (i + 1 == words.size()) {
      args.error = word + " needs a value";
      return args;
    }
    for (const auto& [name, value] : args.options) {
      if (name == word) {
        args.error = word + " given twice";
        return args;
      }
    }
    // The value is taken whatever it looks like: "--seed -5" arrives here as the pair --seed and
    // -5, and maze_command can then say that a seed is never below 0.
    args.options.emplace_back(word, words[++i]);
  }
  return args;
}

// Where the text goes: -o FILE, or standard output for none or "-".
struct Output {
  // Null when the claim was refused, so status must be checked before this is used.
  std::unique_ptr<files::OutputFile> file;
  int status = 0;  // not 0: refused, and said why
};

// Claims the output before the work, so that a refused one costs nothing;
// the input (when there is one) may not be it.
Output claim_output(Arguments& args, const std::string& input) {
  const std::optional<std::string> path = args.take("-o");
  Output output;
  if (path && path->empty()) {
    output.status = bad_use("-o needs a FILE, got ''");
    return output;
  }
  files::OutputRules rules;
  rules.replace = args.force;
  // An empty input means that there is none to protect, as for maze.
  if (!input.empty()) rules.inputs = {input};
  std::string error;
  files::Fault fault = files::Fault::none;
  output.file =
      files::OutputFile::claim(path.value_or("-"), rules, error, fault);
  // Callers look at status alone, so they rely on status_of giving something other than 0 for this
  // fault.
  if (!output.file) {
    std::cerr << "handrail-world: " << error << '\n';
    output.status = replay::status_of(fault);
  }
  return output;
}

// Needs an Output whose status is 0. Success is decided by commit, not by the stream; a command
// that returns before this call never commits its claimed output.
int write_out(Output& output, const std::string& text) {
  output.file->stream() << text;
  std::string error;
  if (output.file->commit(error)) return 0;
  std::cerr << "handrail-world: " << error << '\n';
  return replay::EXIT_OUTPUT_LOST;
}

// Goes to standard error, so that it cannot mix with a script or map written to standard output.
// Callers report only after the output has been written.
void report_under_agents(const std::vector<maps::Cell>& cells) {
  if (cells.empty()) return;
  std::cerr << "handrail-world: " << cells.size()
            << " wall cells stay free when drawn, agents start there: "
            << maps::cell_list(cells) << '\n';
}

int script_command(const std::vector<std::string>& words) {
  Arguments args = split(words, {"--fit", "-o"});
  if (!args.error.empty()) return bad_use(args.error);
  if (args.positional.size() != 1) return bad_use("script takes one MAP");
  maps::Fit fit = maps::Fit::center;
  if (const auto name = args.take("--fit")) {
    const auto parsed = maps::parse_fit(*name);
    if (!parsed) {
      return bad_use("--fit takes center, crop or scale; got " +
                     files::quoted_text(*name, 64));
    }
    fit = *parsed;
  }
  // All options are checked by now, so a mistyped --fit is reported before any output is claimed.
  Output out = claim_output(args, args.positional[0]);
  if (out.status != 0) return out.status;
  std::string error;
  const auto script = maps::start_script_for_map(
      args.positional[0], fit, "handrail-world script", error);
  if (!script) {
    // Printed as it comes, with no program name put before it here.
    std::cerr << error << '\n';
    return EXIT_BAD_USE;
  }
  const int status = write_out(out, script->text);
  if (status == 0) report_under_agents(script->under_agents);
  return status;
}

std::string map_text(const maps::GridMap& map) {
  std::ostringstream text;
  maps::write_map(text, map);
  return text.str();
}

int maze_command(const std::vector<std::string>& words) {
  Arguments args = split(
      words, {"--kind", "--seed", "--corridor", "--density", "--as", "-o"});
  if (!args.error.empty()) return bad_use(args.error);
  if (!args.positional.empty()) {
    return bad_use("unexpected argument " +
                   files::quoted_text(args.positional[0], 64));
  }
  maps::MazeRequest request;
  const auto kind_name = args.take("--kind");
  // A missing --kind and an unknown one end alike, in the message that lists the names.
  const auto kind =
      kind_name ? maps::parse_maze_kind(*kind_name) : std::nullopt;
  if (!kind) {
    return bad_use("maze needs --kind " + std::string{maps::maze_kind_names()});
  }
  request.kind = *kind;
  const auto seed_text = args.take("--seed");
  if (!seed_text) return bad_use("maze needs --seed N, a whole number");
  const auto seed = parse_number(*seed_text, UINT64_MAX);
  if (!seed) {
    return bad_use("--seed takes a whole number 0.." +
                   std::to_string(UINT64_MAX) +
                   (seed_text->starts_with("-") ? ", never below 0" : "") +
                   "; got " + files::quoted_text(*seed_text, 64));
  }
  request.seed = *seed;
  if (const auto text = args.take("--corridor")) {
    const auto width = parse_number(*text, UINT64_MAX);
    // Checked while still 64 bits wide, so the cast below cannot lose anything: 4294967297 would
    // become 1 in 32 bits, but is refused here.
    if (!width || *width < 1 || *width > maps::MAX_CORRIDOR) {
      return bad_use("--corridor takes a width of 1.." +
                     std::to_string(maps::MAX_CORRIDOR) + " cells; got " +
                     files::quoted_text(*text, 64));
    }
    request.corridor = static_cast<std::int32_t>(*width);
  }
  if (const auto text = args.take("--density")) {
    const auto percent = parse_number(*text, UINT64_MAX);
    if (!percent || *percent < 1 || *percent > 90) {
      return bad_use("--density takes a percentage of 1..90; got " +
                     files::quoted_text(*text, 64));
    }
    // Needs request.kind, set above. The range is checked first, so "--density 95" is refused for
    // its value whatever the kind.
    if (request.kind != maps::MazeKind::blocks) {
      return bad_use("--density is for --kind blocks");
    }
    request.density_percent = static_cast<std::int32_t>(*percent);
  }
  const std::optional<std::string> as = args.take("--as");
  if (as && *as != "map" && *as != "script") {
    return bad_use("--as takes map or script");
  }
  const std::optional<std::string> path = args.take("-o");
  // --as decides when given; otherwise the file's ending does. "--as script -o a.map" writes a
  // script, "-o a.map" alone a map, and neither option a script. The ending is matched in lower
  // case only.
  const bool as_map = as ? *as == "map" : path && path->ends_with(".map");
  // Put back because claim_output takes -o from args itself.
  if (path) args.options.emplace_back("-o", *path);
  Output out = claim_output(args, "");
  if (out.status != 0) return out.status;

  const maps::GridMap maze = maps::generate_maze(request);
  maps::MapScriptRequest drawing;
  drawing.target = maze;
  drawing.agents = maps::agent_start_cells();
  const std::string what = "a " +
                           std::string{maps::maze_kind_name(request.kind)} +
                           " maze, seed " + std::to_string(request.seed) +
                           ", corridor " + std::to_string(request.corridor);
  drawing.comments = {"handrail world: " + what,
                      "drawn in edit mode by handrail-world maze; the program "
                      "is left in edit mode"};
  // Made even when a map is written, because the report about cells under agents comes from it.
  const maps::MapScript script = maps::make_map_script(drawing);
  const int status = write_out(out, as_map ? map_text(maze) : script.text);
  if (status == 0) report_under_agents(script.under_agents);
  return status;
}

int save_command(const std::vector<std::string>& words) {
  Arguments args = split(words, {"-o"});
  if (!args.error.empty()) return bad_use(args.error);
  if (args.positional.size() != 1) return bad_use("save takes one SCRIPT");
  const std::string& path = args.positional[0];
  Output out = claim_output(args, path);
  if (out.status != 0) return out.status;
  std::ifstream in;
  if (path != "-") {
    std::error_code ignored;
    int error = 0;
    // Asked first because opening a directory for reading can succeed on some platforms and fail
    // only at the first read. The error_code form does not throw; a missing file counts as no
    // directory and fails at the open below.
    if (std::filesystem::is_directory(path, ignored)) {
      error = EISDIR;
    } else {
      in.open(path, std::ios::binary);
      // EIO stands in when the library left errno at 0, since strerror(0) would describe success.
      if (!in) error = errno != 0 ? errno : EIO;
    }
    if (error != 0) {
      return bad_use("cannot read '" + path + "': " + std::strerror(error));
    }
  }
  // For "-" the file stream stays unopened and standard input is read instead.
  const maps::SavedWalls saved = maps::walls_after_script(
      path == "-" ? std::cin : in, path == "-" ? "<stdin>" : path, std::cerr);
  // No message is added here, as walls_after_script was handed std::cerr. Any other status is
  // passed over, and the walls alone decide between failure and writing.
  if (saved.status == 2) return EXIT_BAD_USE;
  if (!saved.walls)
    return failed(path + ": the program never showed the arena");
  return write_out(out, map_text(*saved.walls));
}

int run(const std::vector<std::string>& words) {
  if (words.empty())
    return bad_use("a command is needed: script, maze or save");
  const std::string& command = words[0];
  // Recognised only as the first word: "script --help" reaches split and is an unknown option.
  if (command == "--help" || command == "-h") {
    std::cout << USAGE;
    return 0;
  }
  if (command == "--version") {
    std::cout << "handrail-world " << app::version_text() << '\n';
    return 0;
  }
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (command == "script") return script_command(rest);
  if (command == "maze") return maze_command(rest);
  if (command == "save") return save_command(rest);
  return bad_use("unknown command " + files::quoted_text(command, 64));
}

}  // namespace

int main(int argc, char** argv) {
  // Stays ahead of anything that opens a file: an open takes the lowest free descriptor, so with
  // standard output closed a file could land in its place.
  app::hold_closed_standard_descriptors();
  // Has to come before the first input or output on the standard streams; after it, C stdio and
  // the C++ streams should not be mixed on the same descriptor.
  std::ios::sync_with_stdio(false);
  app::CheckedStandardOutput standard_output("handrail-world");
  // The braces build the word list from the pointer pair, leaving out the program's name. The
  // command's status passes through finish, whose result is the exit status.
  return standard_output.finish(run({argv + 1, argv + argc}));
}
