// Option parsing for handrail. Errors name the option at fault.
#include "app/command_line.h"

#include <cstdint>
#include <limits>

#include "frontends/input/pacing.h"
#include "tools/files/shown_text.h"

namespace app {
namespace {

// Turns the argument list into an Options value, or into one error message that names the option
// at fault. A Parser reads the arguments once from left to right: its loop hands each option to a
// small handler, which takes the option's value, if it has one, from the same list and stores the
// result. The first error ends the loop, because a non-empty message is the stop signal. Rules
// that involve two options are checked only after the whole line is read, so the order in which
// the user types them does not matter.
constexpr std::string_view USAGE =
    R"(Usage: handrail [OPTION]...
The handrail route-finding demo: 100 agents in a walled arena. Draw walls in
edit mode, send the agents to a goal in simulation mode, Esc to quit.

  --headless FILE  no window: the replay script in FILE ('-' for standard
                   input) drives the program as fast as it runs; dumps go to
                   standard output
  --play FILE      the window, with the replay script in FILE ('-' for
                   standard input) driving the input at the window's pace;
                   dumps go to standard output; the title says "playing".
                   At the script's end the program ends and the window
                   closes; Esc ends it there and then
  --hand-over      with --play: at the script's end the person takes over
                   where it stands, in the mode it ended in, and the window
                   stays; Esc stops the script and hands over at once
  --record FILE    the window, interactive; what the program read is written
                   to FILE as a replay script ('-' for standard output); an
                   existing FILE is refused
  --force          let --record replace an existing FILE
  --world MAP      the window starts with the walls of MAP drawn in edit
                   mode (a text map or a PNG; see handrail-world), as part
                   of the session and of its recording
  --fit HOW        how --world fits a MAP of another size than the arena:
                   center (its middle on the arena's; the default), crop
                   (its top-left corner on the arena's) or scale (the whole
                   map, one factor both ways)
  --speed N        window pace in passes per second (0: as fast as possible;
                   default 300, a movement tick 60 times a second)
  --scale N        window scale, 1 to 16 (320 x 240 each; default: the
                   largest that fits the desktop comfortably)
  --fullscreen     full screen
  --nearest        plain nearest sampling at whole factors, not smoothed
  --square-pixels  square pixels (16:10) instead of the monitor's 4:3
  --zoom           start zoomed: the arena fills the window (Ctrl+Alt+A)
  -h, --help       show this help and exit
  --version        show the version and exit

With no option, handrail opens the window and runs interactively.

In the window, these keys go to the window, never to the program:
  Alt+Enter        full screen on and off
  Ctrl+Alt+A       zoom: the arena fills the window, at 4:3; again, the
                   whole screen
  Pause            halt the PC; the next key resumes (and is swallowed)
  Ctrl+Alt+N       run one movement tick (5 passes), then halt
  Ctrl+Alt+-       slower      Ctrl+Alt+=  faster   (keypad - and + too)
  Ctrl+Alt+S       save a PNG screenshot in the current directory
  Ctrl+Alt+I       the inspector on and off: the agents' states, legs and
                   marks beside the picture, or below it where that leaves
                   the picture larger (point at an agent to choose it)
  Ctrl+Alt+L       the inspector's next set of layers
  Ctrl+Alt+B       while paused, back one movement tick (Ctrl+Alt+N steps
                   on again; any other key goes on from there)
  Ctrl+Alt+Z       in edit mode, undo the last stroke (again: the one
                   before), as going back does it; kept in the recording
  Ctrl+Alt+C       in edit mode, clear every wall (erased with the right
                   button, a cell a pass); kept in the recording
  Ctrl+click       with the inspector on, pin the agent there (off the
                   agents: unpin)
  Ctrl+Alt+R       run on until the pinned agent's next detour or give-up
Mouse keys, for drawing without a pointer (the PC's mouse, a cell a key):
  Ctrl+Alt+arrows  move it a cell (with Shift, eight; keypad 4 6 8 2 too)
  Ctrl+Alt+Space   left button down, or up again (draws walls, sends agents)
  Ctrl+Alt+E       right button down, or up again (erases walls)
Closing the window types Esc, so the program ends its usual way. The mode
is always in sight in a badge beside the arena, full screen too.

Exit status:
  0  the program ended normally
  1  the script has lines after the program ended
  2  a bad command line or a bad script, a file that cannot be read, or a
     recording FILE refused: it exists (--force replaces it), it is the
     --world MAP, another handrail records to it (nothing is run)
  3  an output could not be written in full, with the system's reason:
     standard output, or the recording, which then holds whole lines up to
     the pass it names (or, when nothing could be written, is as it was)
  4  the window was closed but the program did not end within two seconds;
     the process ended by force, the recording marked as forced
)";

// Characters of an argument shown in a message at most; more are cut.
constexpr std::size_t MAX_SHOWN = 64;

// An argument as a message shows it: quoted, safe, a long one cut short.
std::string quoted(std::string_view arg) {
  return files::quoted_text(arg, MAX_SHOWN);
}

// Decimal digits only; nullopt when not a number or above max.
std::optional<int> parse_count(std::string_view text, int max) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the value from overflowing however long the text is: before
    // each multiplication it is at most max, which is an int, so ten times it plus 9 fits in 64
    // bits. With max 16, "17" goes 1, then 17, and is refused there.
    if (value > max) return std::nullopt;
  }
  return static_cast<int>(value);
}

// Parses one command line and is then used up, since next_ and error_ are not reset. It keeps
// views of the caller's arguments, which must stay alive until run() returns; the Options it hands
// back own copies of their strings.
class Parser {
 public:
  explicit Parser(std::span<const std::string_view> args) : args_(args) {}

  ParsedCommandLine run() {
    while (error_.empty() && next_ < args_.size()) {
      // The index moves on before the option is handled, so value_of() finds the option's value at
      // next_.
      const std::string_view arg = args_[next_++];
      if (arg == "--help" || arg == "-h" || arg == "--version") {
        (arg == "--version" ? options_.version : options_.help) = true;
        break;
      }
      option(arg);
    }
    // Skipped for help and version: "--force --help" shows the help, where "--force" alone is an
    // error.
    if (error_.empty() && !options_.help && !options_.version)
      check_combination();
    // With an error, the options hold whatever was read before it, so a caller has to look at the
    // error first.
    return {options_, error_};
  }

 private:
  // Handles one argument that stands where an option is expected. Each handler stores its result
  // or calls fail(), and returning its void call ends the chain of tests.
  void option(std::string_view arg) {
    if (arg == "--headless") return file_mode(arg, Mode::headless);
    if (arg == "--play") return file_mode(arg, Mode::play);
    if (arg == "--record") return file_mode(arg, Mode::record);
    if (arg == "--world") return world_map(arg);
    if (arg == "--fit") return fit_choice(arg);
    if (arg == "--speed") {
      return number(arg, options_.speed, input::SLOWEST_PASSES_PER_SECOND,
                    input::FASTEST_PASSES_PER_SECOND);
    }
    if (arg == "--scale") return number(arg, options_.scale, 1, MAX_SCALE);
    if (arg == "--fullscreen") return flag(arg, options_.fullscreen);
    if (arg == "--nearest") return flag(arg, options_.nearest);
    if (arg == "--square-pixels") return flag(arg, options_.square_pixels);
    if (arg == "--force") return flag(arg, options_.force);
    if (arg == "--zoom") return flag(arg, options_.zoom);
    if (arg == "--hand-over") return flag(arg, options_.hand_over);
    // A lone "-" lands here too; it means standard input only as the value of an option.
    if (arg.starts_with("-")) {
      return fail("unknown option " + quoted(arg));
    }
    // A file given alone: most likely a map to start from, or a script.
    fail("unexpected argument " + quoted(arg) +
         "; a map's walls are drawn "
         "with --world " +
         quoted(arg) + ", a script is played with --play " + quoted(arg));
  }

  // The flag itself remembers that it was given: it starts false and only this method sets it, so
  // finding it true means a repeat.
  void flag(std::string_view arg, bool& value) {
    if (value) return fail(std::string{arg} + " given twice");
    value = true;
  }

  // Takes the next argument as the value of arg, or fails with what was needed when none is left.
  // The value is taken whatever it looks like: in "--play --zoom" the file is named "--zoom" and
  // zoom stays off.
  std::optional<std::string_view> value_of(std::string_view arg,
                                           std::string_view what) {
    if (next_ == args_.size()) {
      fail(std::string{arg} + " needs " + std::string{what});
      return std::nullopt;
    }
    return args_[next_++];
  }

  void file_mode(std::string_view arg, Mode mode) {
    // Any mode but interactive means that one of the three file options came before, so this
    // refuses a repeat as well: "--play a --play b" reports that --play and --play cannot be
    // combined.
    if (options_.mode != Mode::interactive) {
      return fail(std::string{mode_option_} + " and " + std::string{arg} +
                  " cannot be combined");
    }
    const auto file = value_of(arg, "a FILE");
    if (!file) return;
    // An empty name is refused here, so a mode other than interactive goes with a non-empty file.
    // '-' passes through unchanged for the code that opens it.
    if (file->empty()) return fail(std::string{arg} + " needs a FILE, got ''");
    options_.mode = mode;
    options_.file = *file;
    mode_option_ = arg;
  }

  void world_map(std::string_view arg) {
    // An empty string stands for "not given", which is why an empty MAP has to be refused below:
    // stored, it would look as if the option had never been used.
    if (!options_.world.empty()) return fail("--world given twice");
    const auto file = value_of(arg, "a MAP file");
    if (!file) return;
    if (file->empty()) return fail("--world needs a MAP file, got ''");
    if (*file == "-") {
      return fail("--world reads a MAP file, not standard input ('-')");
    }
    options_.world = *file;
  }

  void fit_choice(std::string_view arg) {
    if (!options_.fit.empty()) return fail("--fit given twice");
    const auto how = value_of(arg, "center, crop or scale");
    if (!how) return;
    if (*how != "center" && *how != "crop" && *how != "scale") {
      return fail("--fit takes center, crop or scale, got " + quoted(*how));
    }
    // The word is kept as typed. When --fit is absent the field stays empty, and the default is
    // not filled in here.
    options_.fit = *how;
  }

  void number(std::string_view arg, std::optional<int>& value, int min,
              int max) {
    // The optional tells "not given" from a given 0, which a plain int could not.
    if (value) return fail(std::string{arg} + " given twice");
    const auto text = value_of(arg, "a number N");
    if (!text) return;
    const std::optional<int> parsed = parse_count(*text, max);
    // parse_count() has applied the upper bound, so only the lower one is left. For --scale, "0"
    // parses but is below 1, and "17" does not parse at all; both get the same message with the
    // range.
    if (!parsed || *parsed < min) {
      return fail(std::string{arg} + " takes a whole number " +
                  std::to_string(min) + ".." + std::to_string(max) + ", got " +
                  quoted(*text));
    }
    value = parsed;
  }

  // The window's options mean nothing without it, nor --force without a
  // recording.
  void check_combination() {
    // Each test returns after failing, so the first broken rule in this order is the one reported.
    if (options_.force && options_.mode != Mode::record) {
      return fail("--force is for --record only");
    }
    if (options_.hand_over && options_.mode != Mode::play) {
      return fail(
          "--hand-over is for --play only: it hands over at the "
          "script's end");
    }
    if (!options_.fit.empty() && options_.world.empty()) {
      return fail("--fit is for --world only: it says how the MAP is fitted");
    }
    if (!options_.world.empty() && options_.mode == Mode::play) {
      return fail(
          "--world and --play cannot be combined: the script draws "
          "its own walls (handrail-world script MAP makes a script "
          "that draws a map)");
    }
    // The rest concerns options that need a window, which the other three modes have.
    if (options_.mode != Mode::headless) return;
    // Names the first offender in this fixed order, not in the order typed. speed and scale are
    // tested for presence, not for value, so a given 0 would count as given.
    const char* window_option = !options_.world.empty()  ? "--world"
                                : options_.speed         ? "--speed"
                                : options_.scale         ? "--scale"
                                : options_.fullscreen    ? "--fullscreen"
                                : options_.nearest       ? "--nearest"
                                : options_.square_pixels ? "--square-pixels"
                                : options_.zoom          ? "--zoom"
                                                         : nullptr;
    if (window_option != nullptr) {
      fail(std::string{window_option} +
           " is for the window and cannot be used with --headless");
    }
  }

  // A later call would replace the message. That does not happen, as handlers return right after
  // failing and run() then stops. The message must not be empty, or parsing would go on as if
  // nothing were wrong.
  void fail(std::string message) { error_ = std::move(message); }

  std::span<const std::string_view> args_;
  // Index of the first unread argument, at most args_.size(). run() and value_of() both advance
  // it, which is how a value is kept from being read as an option.
  std::size_t next_ = 0;
  Options options_;
  std::string_view mode_option_;  // the option that chose the mode
  std::string error_;
};

}  // namespace

ParsedCommandLine parse_command_line(std::span<const std::string_view> args) {
  return Parser{args}.run();
}

// Looks at the mode alone, so options that ask for help or the version still count as needing a
// window unless the mode is headless; callers deal with those two first.
bool needs_window(const Options& options) {
  return options.mode != Mode::headless;
}

// The view is of a string literal, so it stays valid for the whole run of the program.
std::string_view usage_text() { return USAGE; }

}  // namespace app
