// handrail-inspect: runs a replay script headless and writes the inspector's
// view of the world, as the script's end (or a chosen moment) left it, to a
// PNG file; the session's timeline as CSV and as a chart; and the session
// as an animated GIF. The pictures of the documentation are made with it.
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "app/standard_streams.h"
#include "app/version.h"
#include "frontends/inspector/overlay.h"
#include "frontends/inspector/panel.h"
#include "frontends/inspector/route_report.h"
#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/tick_replay.h"
#include "frontends/inspector/timeline.h"
#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "tools/figures/png_file.h"
#include "tools/figures/session_movie.h"
#include "tools/figures/svg_chart.h"
#include "tools/files/file_suffix.h"
#include "tools/files/output_file.h"
#include "tools/files/shown_text.h"
#include "tools/replay/exit_status.h"
#include "tools/replay/runner.h"
#include "tools/replay/script_file.h"

namespace {

using namespace inspector;
using figures::MovieLook;
using figures::SessionMovie;

// Plays a replay script without a window and turns what happens into files: a picture, a timeline,
// a chart, a movie and a report on the agents' routes. The options are parsed, the script loaded
// and the output files claimed before anything runs, so a bad request ends early. During the run
// an observer is called at each check; it feeds the session tracker, writes timeline rows and
// movie frames as they come, and keeps a copy of the world for the picture. Afterwards the outputs
// are completed and committed one by one, and the first failure ends the work with its exit
// status.
constexpr std::string_view USAGE =
    "usage: handrail-inspect [options] SCRIPT [OUT.png]\n"
    "Runs the replay script SCRIPT ('-' for standard input) with no window\n"
    "and writes the inspector's view of the world after its last pass to\n"
    "OUT.png, and what the options below ask for (at least one of them, or\n"
    "OUT.png). Each file is written whole or not at all; an existing one is\n"
    "kept unless --force, and none may be the SCRIPT.\n"
    "  --timeline FILE  one CSV line per movement tick: tick, passes,\n"
    "                   goal_changed, at_goal, gave_up, on_leg, no_route,\n"
    "                   following_left, following_right, reachable_missed\n"
    "                   (gave up or found no route, goal reachable), tick_ms\n"
    "  --agents FILE    one CSV line per agent: id, start_x, start_y, goal_x,\n"
    "                   goal_y, outcome, tick, steps, shortest, ratio, end_x,\n"
    "                   end_y, in_crowd: its route since its last goal was\n"
    "                   set against the shortest one over the walls (agents\n"
    "                   not counted)\n"
    "  --chart FILE     the timeline as a stacked chart, reachable_missed a\n"
    "                   line over it: a PNG, or SVG (vector graphics, text\n"
    "                   as text), as FILE ends in .png or .svg (PNG when it\n"
    "                   has no suffix)\n"
    "  --movie FILE     the session as a movie, one frame a movement tick:\n"
    "                   the arena as the screen shows it (or, with --layers,\n"
    "                   the inspector's copy with those layers), at the\n"
    "                   monitor's 4:3 shape; an animated GIF, MP4 or WebM,\n"
    "                   as FILE ends in .gif, .mp4 or .webm (GIF when it\n"
    "                   has no suffix)\n"
    "  --every N        a movie frame every N ticks (default: 1, or as few\n"
    "                   as make a frame last 2/100 s, since browsers play\n"
    "                   shorter frames slower: 2 at 300 passes a second)\n"
    "  --speed N        the pace the movie plays at, passes per second\n"
    "                   (default 300, as the window's)\n"
    "  --agent ID       the agent whose leg, wall cell, heading and marked\n"
    "                   cells are drawn and described (1..100)\n"
    "  --until OUTCOME  take the picture right after the first tick in which\n"
    "                   that agent's step had OUTCOME: moved, arrived,\n"
    "                   detour-left, detour-right, followed, gave-up,\n"
    "                   no-route, new-leg\n"
    "  --layers LIST    comma-separated, of states, goals, all-marks, leg,\n"
    "                   marks, wall, probes, route; or all (the default) or\n"
    "                   none\n"
    "  --scale N        picture pixels per cell, 1..16 (default 4; in the\n"
    "                   movie, across, default 2)\n"
    "  --region X0,Y0,X1,Y1\n"
    "                   only these cells of the arena, corners included\n"
    "  --force          replace output files that exist\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "Exit status: 0 done; 2 a bad command line or script, or an output\n"
    "refused (nothing is run); 3 an output (standard output included) could\n"
    "not be written, or the picture's moment never came.\n";

// What the user asked for. An empty path means that output is not wanted, which is why
// take_value() refuses an empty FILE.
struct Options {
  std::string script;
  std::string out;
  std::string timeline;
  std::string agents;
  std::string chart;
  std::string movie;
  // 0 means no agent is chosen; ids start at 1, and parse_options() insists on one when --until is
  // given.
  std::int32_t agent = 0;
  std::optional<StepOutcome> until;
  Layers layers;
  // Needed by the movie, which shows the inspector's layers only when they were asked for; the
  // picture uses layers either way.
  bool layers_given = false;
  // Left unset when not given, because the defaults differ: 4 for the picture, the MovieLook's own
  // for the movie.
  std::optional<int> scale;
  // When unset, run() derives it from the speed with shortest_every().
  std::optional<int> every;
  int speed = 300;
  CellRect region = WHOLE_ARENA;
  bool force = false;
  bool help = false;
  bool version = false;
};

// The words of --until, used both to parse the value and to list the choices in the error message,
// so a new row here serves both.
constexpr std::pair<std::string_view, StepOutcome> OUTCOMES[] = {
    {"moved", StepOutcome::moved},
    {"arrived", StepOutcome::arrived},
    {"detour-left", StepOutcome::detour_left},
    {"detour-right", StepOutcome::detour_right},
    {"followed", StepOutcome::followed},
    {"gave-up", StepOutcome::gave_up},
    {"no-route", StepOutcome::no_route},
    {"new-leg", StepOutcome::new_leg},
};

std::optional<StepOutcome> parse_outcome(std::string_view name) {
  for (const auto& [word, outcome] : OUTCOMES) {
    if (word == name) return outcome;
  }
  return std::nullopt;
}

// "moved, arrived, ..., new-leg".
std::string outcome_names() {
  std::string names;
  for (const auto& [word, outcome] : OUTCOMES) {
    names += (names.empty() ? "" : ", ") + std::string{word};
  }
  return names;
}

// Decimal digits only, within low..high. The limit of six characters keeps the sum at 999999 or
// less, so the int cannot overflow; it counts leading zeros too, so "0000001" is refused though
// its value is 1.
std::optional<int> parse_number(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "X0,Y0,X1,Y1" inside the arena, X0 <= X1 and Y0 <= Y1.
std::optional<CellRect> parse_region(std::string_view text) {
  std::int32_t values[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',');
    // The first three numbers must be followed by a comma and the fourth must not, so "1,2,3"
    // fails at its third number and "1,2,3,4,5" at its fourth.
    if ((i < 3) != (comma != std::string_view::npos)) return std::nullopt;
    // Even positions are columns and odd ones rows, each with its own upper limit. For the last
    // number comma is npos, and substr then takes all that is left.
    const auto value = parse_number(
        text.substr(0, comma), 0,
        (i % 2 == 0 ? harness::ARENA_WIDTH : harness::ARENA_HEIGHT) - 1);
    if (!value) return std::nullopt;
    values[i] = *value;
    if (i < 3) text.remove_prefix(comma + 1);
  }
  // Both corners belong to the region, so equal ones are fine: "5,5,5,5" is a single cell.
  if (values[0] > values[2] || values[1] > values[3]) return std::nullopt;
  return CellRect{values[0], values[1], values[2], values[3]};
}

// What a message shows of a value: in quotes.
std::string given(std::string_view value) {
  return ", got " + files::quoted_text(value, 64);
}

// Reads the value of an option into options. Empty when it is good, else
// what the option takes, with the value given.
std::string take_value(std::string_view option, std::string_view value,
                       Options& options) {
  const std::string name{option};
  if (option == "--agent") {
    const auto id = parse_number(value, 1, harness::AGENT_COUNT);
    if (id) options.agent = *id;
    return id ? ""
              : "--agent takes an agent's id, 1.." +
                    std::to_string(harness::AGENT_COUNT) + given(value);
  }
  if (option == "--until") {
    options.until = parse_outcome(value);
    return options.until ? ""
                         : "--until takes one of the outcomes " +
                               outcome_names() + given(value);
  }
  if (option == "--layers") {
    const auto layers = parse_layers(value);
    if (layers) options.layers = *layers;
    options.layers_given = true;
    return layers ? ""
                  : "--layers takes a comma-separated list of " +
                        layer_names() + "; or all, or none" + given(value);
  }
  // The four file options differ only in the field they fill, so each name is paired with a
  // pointer to its field.
  for (const auto& [file_option, file] :
       {std::pair{"--timeline", &options.timeline},
        std::pair{"--agents", &options.agents},
        std::pair{"--chart", &options.chart},
        std::pair{"--movie", &options.movie}}) {
    if (option == file_option) {
      *file = value;
      return value.empty() ? name + " needs a FILE, got ''" : "";
    }
  }
  if (option == "--every" || option == "--speed") {
    const auto number = parse_number(value, 1, 100000);
    if (!number) return name + " takes a whole number 1..100000" + given(value);
    if (option == "--every") {
      options.every = *number;
    } else {
      options.speed = *number;
    }
    return "";
  }
  if (option == "--region") {
    const auto region = parse_region(value);
    if (region) options.region = *region;
    return region ? ""
                  : "--region takes X0,Y0,X1,Y1, the corners of cells "
                    "0..119 across and 0..127 down, X0 <= X1 and Y0 <= Y1" +
                        given(value);
  }
  if (option == "--scale") {
    const auto scale = parse_number(value, 1, 16);
    if (scale) options.scale = *scale;
    return scale ? "" : "--scale takes a whole number 1..16" + given(value);
  }
  // Reached by any word starting with "--" that has a word after it and matched nothing above; the
  // word after it was taken for its value.
  return "unknown option '" + name + "'";
}

// Returns the options, or nothing after printing why not.
std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  std::vector<std::string_view> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Returns at once, before the check for missing files, so --help works on its own. A problem
    // in an earlier word has already been reported by then.
    if (word == "--help") {
      options.help = true;
      return options;
    }
    if (word == "--force") {
      options.force = true;
      continue;
    }
    if (word == "--version") {
      options.version = true;
      return options;
    }
    // The test is for two dashes, so a single "-", standard input as the SCRIPT, counts as a file.
    if (!word.starts_with("--")) {
      files.push_back(word);
      continue;
    }
    // The last word on the line has no value to read, so argv[i + 1] is touched only when there is
    // one. The value is taken even if it starts with "--".
    const std::string problem =
        i + 1 == argc ? files::quoted_text(word, 64) + " needs a value"
                      : take_value(word, argv[i + 1], options);
    if (!problem.empty()) {
      std::cerr << "handrail-inspect: " << problem << " (see --help)\n";
      return std::nullopt;
    }
    // Steps over the value just used, on top of the loop's own step.
    ++i;
  }
  const bool other_output = !options.timeline.empty() ||
                            !options.agents.empty() || !options.chart.empty() ||
                            !options.movie.empty();
  // One file is the SCRIPT alone, which makes sense only if an option asks for some output; two
  // are the SCRIPT and the picture. No file at all is refused here, which files[0] below relies
  // on.
  const bool files_fit =
      files.size() == 2 || (files.size() == 1 && other_output);
  // observe() uses the agent's id as an index when it looks for the outcome, so --until without an
  // agent would have nothing to look at.
  if (!files_fit || (options.until && options.agent == 0)) {
    std::cerr << "handrail-inspect: "
              << (!files_fit ? "give a SCRIPT and an OUT.png, or an output "
                               "option"
                             : "--until needs --agent")
              << " (see --help)\n";
    return std::nullopt;
  }
  // The suffix says the format: a name with another suffix would get one
  // the user did not ask for. A name with none gets the first.
  std::string problem;
  if (!options.movie.empty()) {
    problem = files::suffix_problem("--movie", options.movie,
                                    {".gif", ".mp4", ".webm"});
  }
  // Each check runs only if the one before found nothing, so the first problem is kept and not
  // overwritten.
  if (problem.empty() && !options.chart.empty()) {
    problem = files::suffix_problem("--chart", options.chart, {".png", ".svg"});
  }
  if (problem.empty() && files.size() == 2) {
    problem = files::suffix_problem("", files[1], {".png"});
  }
  if (!problem.empty()) {
    std::cerr << "handrail-inspect: " << problem << " (see --help)\n";
    return std::nullopt;
  }
  options.script = files[0];
  if (files.size() == 2) options.out = files[1];
  return options;
}

// Ticks a frame so that a frame lasts at least 2/100 s at the pace: the
// shortest delay browsers play as written.
int shortest_every(int speed) {
  int every = 1;
  while (every * harness::TICK_DIVIDER * 100 < 2 * speed) ++every;
  return every;
}

// Dumps the script asks for are not wanted here.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// What the observer keeps: the world and the screen at the moment of the
// picture, with the tracker's view of the session then.
struct Capture {
  SessionTracker tracker;
  harness::WorldSnapshot world;
  // Round parentheses give a buffer of FRAME_BUFFER_BYTES zero bytes; braces would make a vector
  // holding that number as an element.
  std::vector<std::uint8_t> screen =
      std::vector<std::uint8_t>(pc::FRAME_BUFFER_BYTES);
  Mode mode = Mode::not_known;
  TickReport last_tick;
  std::optional<StepStory> race;  // the chosen agent's, in the last tick
  LastingOutcomes lasting;
  std::optional<AgentRoute> route;  // the chosen agent's
  // Counts the checks at which the picture was renewed, not all checks of the run: it stands still
  // in text mode and after freezing.
  std::int64_t check = 0;
  // True once the picture fields hold a real moment; write_picture() refuses to draw without it.
  bool taken = false;
  // Set when the --until outcome is seen, and not cleared again, so the first match is the one
  // kept.
  bool frozen = false;
  // All movement ticks of the run, also those after the picture is frozen.
  std::int64_t ticks = 0;
  // Every tick of the session, for the chart only: the timeline is written
  // as it goes, so the run's memory does not grow with its length.
  bool keep_rows = false;
  std::vector<TimelineRow> rows;
  // Not owned: points into the claimed output in Outputs, or is null when no timeline is wanted.
  std::ostream* timeline = nullptr;
  std::optional<SessionMovie> movie;
};

// Called by the replay at each check of the program. The order matters: the tracker first, then
// the outputs that cover the whole session, and the picture last, since its part returns early.
void observe(Capture& capture, const Options& options) {
  // Brings the tracker up to this pass; everything below asks it about the pass just made.
  capture.tracker.at_check();
  if (capture.tracker.last_pass_ticked()) {
    ++capture.ticks;
    const TimelineRow& row = capture.tracker.last_row();
    if (capture.timeline != nullptr) write_timeline_row(*capture.timeline, row);
    if (capture.keep_rows) capture.rows.push_back(row);
  }
  // Only graphics mode gives frames, so text screens before and after the arena stay out of the
  // movie.
  if (capture.movie && pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) {
    capture.movie->at_check(capture.tracker);
  }
  // Placed after the timeline, chart and movie, so a frozen picture does not cut those short.
  if (options.out.empty() || capture.frozen ||
      pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) {
    return;  // no picture asked for, or its moment has passed
  }
  // Each check replaces the copy before it, so without --until the picture shows the last check in
  // graphics mode, even if the program has returned to text mode by the end.
  harness::take_snapshot(capture.world);
  pc::screen_without_cursor(capture.screen.data());
  capture.mode = capture.tracker.mode();
  capture.last_tick = capture.tracker.last_tick();
  if (options.agent != 0) {
    // Most passes do not move the agents, so between ticks the story of the last tick is left
    // standing instead of being replaced.
    if (capture.tracker.last_pass_ticked()) {
      capture.race = capture.tracker.race_of(options.agent);
    }
    capture.lasting = capture.tracker.lasting(options.agent);
    // The route is renewed on ticks only, plus once at the start so that there is one to show
    // before the first tick.
    if (capture.tracker.last_pass_ticked() || !capture.route) {
      capture.route = capture.tracker.routes().route(options.agent);
    }
  }
  ++capture.check;
  capture.taken = true;
  // Compared only on a pass that ticked, so the picture freezes at the check right after the tick
  // with the outcome. The copy above has been made by then and already shows that moment.
  if (options.until && capture.tracker.last_pass_ticked() &&
      capture.last_tick.outcomes[static_cast<std::size_t>(options.agent)] ==
          *options.until) {
    capture.frozen = true;
  }
}

constexpr int CHART_WIDTH = 1000;
constexpr int CHART_HEIGHT = 320;

// The run's output files, claimed before it starts.
struct Outputs {
  std::unique_ptr<files::OutputFile> movie;
  std::unique_ptr<files::OutputFile> timeline;
  std::unique_ptr<files::OutputFile> chart;
  std::unique_ptr<files::OutputFile> agents;
  std::unique_ptr<files::OutputFile> picture;
};

// Prints the message and hands the status back, so that a caller can report and return in one
// statement.
int say(const std::string& message, int status) {
  std::cerr << "handrail-inspect: " << message << '\n';
  return status;
}

// Claims every output asked for; the exit status when one cannot be.
std::optional<int> claim_outputs(const Options& options, Outputs& outputs) {
  files::OutputRules rules;
  rules.replace = options.force;
  // Listing the script as an input keeps an output from being put in its place, with --force too.
  rules.inputs = {options.script};
  std::vector<std::string> claimed;
  for (const auto& [path, file] :
       {std::pair{&options.movie, &outputs.movie},
        std::pair{&options.timeline, &outputs.timeline},
        std::pair{&options.chart, &outputs.chart},
        std::pair{&options.agents, &outputs.agents},
        std::pair{&options.out, &outputs.picture}}) {
    if (path->empty()) continue;
    // Compares the names as typed, which catches the plain case with a clearer message than the
    // claim would give.
    for (const std::string& other : claimed) {
      if (other == *path) {
        return say(files::shown_path(*path) + " is named for two outputs",
                   replay::EXIT_BAD_INPUT);
      }
    }
    std::string error;
    files::Fault fault = files::Fault::none;
    *file = files::OutputFile::claim(*path, rules, error, fault);
    // The kind of fault decides the exit status, so a refused file and one that cannot be written
    // can end differently.
    if (*file == nullptr) return say(error, replay::status_of(fault));
    claimed.push_back(*path);
    rules.inputs.push_back(*path);  // the same file twice by other names
  }
  return std::nullopt;
}

// Puts a written output in place; false after saying why it could not be.
bool commit(files::OutputFile& file) {
  std::string error;
  if (file.commit(error)) return true;
  say(error, replay::EXIT_OUTPUT_LOST);
  return false;
}

// The timeline, its chart and the movie, those asked for; false after
// saying why one could not be written.
bool write_session_outputs(Capture& capture, const Options& options,
                           Outputs& outputs) {
  std::string error;
  if (capture.movie) {
    // finish() has to come before the commit, as the movie is completed by it. If it fails, a
    // fault of the output file itself is the better explanation and is shown in place of the
    // movie's own error.
    if (!capture.movie->finish(error)) {
      say(outputs.movie->failed() ? outputs.movie->failure()
                                  : options.movie + ": " + error,
          replay::EXIT_OUTPUT_LOST);
      return false;
    }
    if (!commit(*outputs.movie)) return false;
    std::cout << options.movie << ": " << capture.movie->frames_written()
              << " frames, " << capture.ticks << " ticks\n";
  }
  if (outputs.timeline) {
    // The rows were written by observe() during the run, so only the commit is left.
    if (!commit(*outputs.timeline)) return false;
    std::cout << options.timeline << ": " << capture.ticks << " ticks\n";
  }
  if (outputs.agents) {
    harness::AgentTable end;
    harness::copy_agents(end);  // shut-down leaves the table as it was
    write_route_report(outputs.agents->stream(), capture.tracker.routes(), end);
    if (!commit(*outputs.agents)) return false;
    std::cout << options.agents << ": " << harness::AGENT_COUNT << " agents\n";
  }
  if (outputs.chart) {
    // Rows are kept only when a chart was asked for, so an empty list here means that the script
    // made no movement tick.
    if (capture.rows.empty()) {
      say("no movement tick to chart", replay::EXIT_OUTPUT_LOST);
      return false;
    }
    if (figures::names_svg(options.chart)) {
      outputs.chart->stream() << figures::session_chart_svg(
          capture.rows, CHART_WIDTH, CHART_HEIGHT);
    } else if (!figures::write_png(
                   session_chart(capture.rows, CHART_WIDTH, CHART_HEIGHT),
                   outputs.chart->stream()) &&
               !outputs.chart->failed()) {
      say(options.chart + ": libpng could not write the chart",
          replay::EXIT_OUTPUT_LOST);
      return false;
    }
    if (!commit(*outputs.chart)) return false;
    std::cout << options.chart << ": " << capture.rows.size() << " ticks\n";
  }
  return true;
}

// The inspector's picture of the moment chosen, written and put in place.
int write_picture(const Capture& capture, const Options& options,
                  files::OutputFile& file) {
  // With --until, a picture that was taken but not frozen shows some other moment than the one
  // asked for, so it is refused, not written.
  if (!capture.taken || (options.until && !capture.frozen)) {
    return say(capture.taken ? "the chosen outcome never happened"
                             : "the program showed no arena",
               replay::EXIT_OUTPUT_LOST);
  }
  std::optional<AgentView> chosen;
  if (options.agent != 0) {
    chosen = view_agent(capture.world, options.agent);
    // These are pointers into capture, which outlives the view; race and route are null when there
    // was nothing to record for the agent.
    chosen->race = capture.race ? &*capture.race : nullptr;
    chosen->lasting = &capture.lasting;
    chosen->route = capture.route ? &*capture.route : nullptr;
  }
  // Holds pointers to chosen and to capture, so both must stay alive until panel_lines() has used
  // them.
  PanelInputs inputs;
  inputs.mode = capture.mode;
  inputs.counts = count_states(capture.world.agents);
  inputs.last_tick = &capture.last_tick;
  inputs.chosen = chosen ? &*chosen : nullptr;
  const RgbImage view =
      inspector_view(screen_image(capture.screen.data()), capture.world,
                     options.layers, inputs.chosen, panel_lines(inputs),
                     options.scale.value_or(4), options.region);
  if (!figures::write_png(view, file.stream()) && !file.failed()) {
    return say(options.out + ": libpng could not write the picture",
               replay::EXIT_OUTPUT_LOST);
  }
  if (!commit(file)) return replay::EXIT_OUTPUT_LOST;
  std::cout << options.out << ": after check " << capture.check << ", tick "
            << capture.last_tick.number << ", mode " << mode_name(capture.mode)
            << '\n';
  return 0;
}

// Returns the exit status. Each step relies on the one before: options, script, claims, setting up
// the capture, the run, and then the files.
int run(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) return replay::EXIT_BAD_INPUT;
  if (options->help) {
    std::cout << USAGE;
    return 0;
  }
  if (options->version) {
    std::cout << "handrail-inspect " << app::version_text() << '\n';
    return 0;
  }
  // The script is read whole, through one handle, before any output is
  // claimed: a script that cannot be run touches no file.
  const std::optional<replay::Script> script =
      replay::load_script_file(options->script, std::cerr, "handrail-inspect");
  if (!script) return replay::EXIT_BAD_INPUT;
  // Declared before the capture so that it is destroyed after it: the capture's timeline pointer
  // and the movie use streams that belong to these files.
  Outputs outputs;
  if (const auto refused = claim_outputs(*options, outputs)) return *refused;

  auto capture = std::make_unique<Capture>();
  // Has to be set before the run, since rows that were not kept cannot be had back afterwards.
  capture->keep_rows = outputs.chart != nullptr;
  if (outputs.timeline) {
    capture->timeline = &outputs.timeline->stream();
    // The header goes out now because observe() appends rows to the same stream from the first
    // tick on.
    write_timeline_header(*capture->timeline);
  }
  std::string error;
  if (outputs.movie) {
    MovieLook look;
    // Falls back on the MovieLook's own default, not on the 4 that the picture uses.
    look.scale = options->scale.value_or(look.scale);
    look.every = options->every.value_or(shortest_every(options->speed));
    look.speed = options->speed;
    // Left alone when --layers is absent, so the movie shows the screen and not the inspector's
    // copy of the arena.
    if (options->layers_given) look.layers = options->layers;
    look.agent = options->agent;
    capture->movie.emplace();
    if (!capture->movie->open(outputs.movie->stream(),
                              outputs.movie->descriptor(), options->movie, look,
                              error)) {
      return say(options->movie + ": " + error, replay::EXIT_OUTPUT_LOST);
    }
  }
  NullBuffer null_buffer;
  std::ostream dumps(&null_buffer);
  // The observer holds references to capture and options, which live until this function returns.
  const int status = replay::run_checked_script(
      *script, replay::script_name(options->script), dumps, std::cerr,
      [&] { observe(*capture, *options); });
  // Only a bad script stops here, leaving the claimed files uncommitted. With any other status the
  // outputs are still written, and their success or failure decides the exit status.
  if (status == replay::EXIT_BAD_INPUT) return status;
  if (!write_session_outputs(*capture, *options, outputs)) {
    return replay::EXIT_OUTPUT_LOST;
  }
  if (!outputs.picture) return 0;
  return write_picture(*capture, *options, *outputs.picture);
}

}  // namespace

int main(int argc, char** argv) {
  app::hold_closed_standard_descriptors();
  // Must come before the first use of the standard streams, as its effect after output has begun
  // is not defined by the standard.
  std::ios::sync_with_stdio(false);
  app::CheckedStandardOutput standard_output("handrail-inspect");
  // run() has finished its writing before finish() gets its status, so a failure of standard
  // output can still change what the process returns.
  return standard_output.finish(run(argc, argv));
}
