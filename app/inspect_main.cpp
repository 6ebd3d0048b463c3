// handrail-inspect: runs a replay script headless and writes the inspector's
// view of the world, as the script's end (or a chosen moment) left it, to a
// PNG file; the session's timeline as CSV and as a chart; and the session
// as an animated GIF. The pictures of the documentation are made with it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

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
#include "tools/lab/output_file.h"
#include "tools/replay/runner.h"

namespace {

using namespace inspector;

constexpr std::string_view USAGE =
    "usage: handrail-inspect [options] SCRIPT [OUT.png]\n"
    "Runs the replay script SCRIPT with no window and writes the inspector's\n"
    "view of the world after its last pass to OUT.png, and what the options\n"
    "below ask for (at least one of them, or OUT.png).\n"
    "  --timeline FILE  one CSV line per movement tick: tick, passes,\n"
    "                   goal_changed, at_goal, gave_up, on_leg, no_route,\n"
    "                   following_left, following_right, reachable_missed\n"
    "                   (gave up or found no route, goal reachable), tick_ms\n"
    "  --agents FILE    one CSV line per agent: id, start_x, start_y, goal_x,\n"
    "                   goal_y, outcome, tick, steps, shortest, ratio, end_x,\n"
    "                   end_y: its route since its last goal was set against\n"
    "                   the shortest one over the walls (agents not counted)\n"
    "  --chart FILE     the timeline as a stacked chart: a PNG, or SVG when\n"
    "                   FILE ends in .svg (vector graphics, text as text)\n"
    "  --movie FILE     the session as an animated GIF, one frame a movement\n"
    "                   tick: the arena as the screen shows it (or, with\n"
    "                   --layers, the inspector's copy with those layers), at\n"
    "                   the monitor's 4:3 shape\n"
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
    "  --help           this text\n"
    "  --version        the version\n";

struct Options {
  std::string script;
  std::string out;
  std::string timeline;
  std::string agents;
  std::string chart;
  std::string movie;
  std::int32_t agent = 0;
  std::optional<StepOutcome> until;
  Layers layers;
  bool layers_given = false;
  std::optional<int> scale;
  std::optional<int> every;
  int speed = 300;
  CellRect region = WHOLE_ARENA;
};

std::optional<StepOutcome> parse_outcome(std::string_view name) {
  const std::pair<std::string_view, StepOutcome> table[] = {
      {"moved", StepOutcome::moved},
      {"arrived", StepOutcome::arrived},
      {"detour-left", StepOutcome::detour_left},
      {"detour-right", StepOutcome::detour_right},
      {"followed", StepOutcome::followed},
      {"gave-up", StepOutcome::gave_up},
      {"no-route", StepOutcome::no_route},
      {"new-leg", StepOutcome::new_leg},
  };
  for (const auto& [word, outcome] : table) {
    if (word == name) return outcome;
  }
  return std::nullopt;
}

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
    if ((i < 3) != (comma != std::string_view::npos)) return std::nullopt;
    const auto value = parse_number(
        text.substr(0, comma), 0,
        (i % 2 == 0 ? harness::ARENA_WIDTH : harness::ARENA_HEIGHT) - 1);
    if (!value) return std::nullopt;
    values[i] = *value;
    if (i < 3) text.remove_prefix(comma + 1);
  }
  if (values[0] > values[2] || values[1] > values[3]) return std::nullopt;
  return CellRect{values[0], values[1], values[2], values[3]};
}

// Reads the value of an option into options; false when it is not one.
bool take_value(std::string_view option, std::string_view value,
                Options& options) {
  if (option == "--agent") {
    const auto id = parse_number(value, 1, harness::AGENT_COUNT);
    if (id) options.agent = *id;
    return id.has_value();
  }
  if (option == "--until") {
    options.until = parse_outcome(value);
    return options.until.has_value();
  }
  if (option == "--layers") {
    const auto layers = parse_layers(value);
    if (layers) options.layers = *layers;
    options.layers_given = true;
    return layers.has_value();
  }
  for (const auto& [name, file] : {std::pair{"--timeline", &options.timeline},
                                   std::pair{"--agents", &options.agents},
                                   std::pair{"--chart", &options.chart},
                                   std::pair{"--movie", &options.movie}}) {
    if (option == name) {
      *file = value;
      return !value.empty();
    }
  }
  if (option == "--every" || option == "--speed") {
    const auto number = parse_number(value, 1, 100000);
    if (!number) return false;
    if (option == "--every") {
      options.every = *number;
    } else {
      options.speed = *number;
    }
    return true;
  }
  if (option == "--region") {
    const auto region = parse_region(value);
    if (region) options.region = *region;
    return region.has_value();
  }
  if (option == "--scale") {
    const auto scale = parse_number(value, 1, 16);
    if (scale) options.scale = *scale;
    return scale.has_value();
  }
  return false;
}

// Returns the options, or nothing after printing why not.
std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  std::vector<std::string_view> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help") {
      std::cout << USAGE;
      std::exit(0);
    }
    if (word == "--version") {
      std::cout << "handrail-inspect " << app::version_text() << '\n';
      std::exit(0);
    }
    if (!word.starts_with("--")) {
      files.push_back(word);
      continue;
    }
    if (i + 1 == argc || !take_value(word, argv[i + 1], options)) {
      std::cerr << "handrail-inspect: bad option " << word << " (see --help)\n";
      return std::nullopt;
    }
    ++i;
  }
  const bool other_output = !options.timeline.empty() ||
                            !options.agents.empty() || !options.chart.empty() ||
                            !options.movie.empty();
  const bool files_fit =
      files.size() == 2 || (files.size() == 1 && other_output);
  if (!files_fit || (options.until && options.agent == 0)) {
    std::cerr << "handrail-inspect: "
              << (!files_fit ? "give a SCRIPT and an OUT.png, or an output "
                               "option"
                             : "--until needs --agent")
              << " (see --help)\n";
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
  std::vector<std::uint8_t> screen =
      std::vector<std::uint8_t>(pc::FRAME_BUFFER_BYTES);
  Mode mode = Mode::not_known;
  TickReport last_tick;
  std::optional<StepStory> race;  // the chosen agent's, in the last tick
  LastingOutcomes lasting;
  std::optional<AgentRoute> route;  // the chosen agent's
  std::int64_t check = 0;
  bool taken = false;
  bool frozen = false;
  std::vector<TimelineRow> rows;  // every tick of the session
  std::optional<SessionMovie> movie;
};

void observe(Capture& capture, const Options& options) {
  capture.tracker.at_check();
  if (capture.tracker.last_pass_ticked()) {
    capture.rows.push_back(capture.tracker.last_row());
  }
  if (capture.movie && pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) {
    capture.movie->at_check(capture.tracker);
  }
  if (options.out.empty() || capture.frozen ||
      pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) {
    return;  // no picture asked for, or its moment has passed
  }
  harness::take_snapshot(capture.world);
  pc::screen_without_cursor(capture.screen.data());
  capture.mode = capture.tracker.mode();
  capture.last_tick = capture.tracker.last_tick();
  if (options.agent != 0) {
    if (capture.tracker.last_pass_ticked()) {
      capture.race = capture.tracker.race_of(options.agent);
    }
    capture.lasting = capture.tracker.lasting(options.agent);
    if (capture.tracker.last_pass_ticked() || !capture.route) {
      capture.route = capture.tracker.routes().route(options.agent);
    }
  }
  ++capture.check;
  capture.taken = true;
  if (options.until && capture.tracker.last_pass_ticked() &&
      capture.last_tick.outcomes[static_cast<std::size_t>(options.agent)] ==
          *options.until) {
    capture.frozen = true;
  }
}

constexpr int CHART_WIDTH = 1000;
constexpr int CHART_HEIGHT = 320;

// The timeline, its chart and the movie, those asked for; false after
// saying why one could not be written.
bool write_session_outputs(Capture& capture, const Options& options) {
  std::string error;
  if (capture.movie) {
    if (!capture.movie->finish(error)) {
      std::cerr << "handrail-inspect: " << options.movie << ": " << error
                << '\n';
      return false;
    }
    std::cout << options.movie << ": " << capture.movie->frames_written()
              << " frames, " << capture.rows.size() << " ticks\n";
  }
  if (!options.timeline.empty()) {
    std::ofstream csv(options.timeline, std::ios::binary);
    write_timeline_header(csv);
    for (const TimelineRow& row : capture.rows) write_timeline_row(csv, row);
    csv.close();
    if (!csv) {
      std::cerr << "handrail-inspect: cannot write " << options.timeline
                << '\n';
      return false;
    }
    std::cout << options.timeline << ": " << capture.rows.size() << " ticks\n";
  }
  if (!options.agents.empty()) {
    harness::AgentTable end;
    harness::copy_agents(end);  // shut-down leaves the table as it was
    std::ostringstream csv;
    write_route_report(csv, capture.tracker.routes(), end);
    if (!lab::write_text_output(options.agents, {true, {options.script}},
                                csv.str(), error)) {
      std::cerr << "handrail-inspect: " << error << '\n';
      return false;
    }
    std::cout << options.agents << ": " << harness::AGENT_COUNT << " agents\n";
  }
  if (!options.chart.empty()) {
    if (capture.rows.empty()) {
      std::cerr << "handrail-inspect: no movement tick to chart\n";
      return false;
    }
    const bool written =
        names_svg(options.chart)
            ? lab::write_text_output(
                  options.chart, {true, {options.script}},
                  session_chart_svg(capture.rows, CHART_WIDTH, CHART_HEIGHT),
                  error)
            : write_png(session_chart(capture.rows, CHART_WIDTH, CHART_HEIGHT),
                        options.chart, error);
    if (!written) {
      std::cerr << "handrail-inspect: " << error << '\n';
      return false;
    }
    std::cout << options.chart << ": " << capture.rows.size() << " ticks\n";
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) return 2;
  std::ifstream script(options->script, std::ios::binary);
  if (!script) {
    std::cerr << "handrail-inspect: cannot read " << options->script << '\n';
    return 2;
  }

  auto capture = std::make_unique<Capture>();
  std::string error;
  if (!options->movie.empty()) {
    MovieLook look;
    look.scale = options->scale.value_or(look.scale);
    look.every = options->every.value_or(shortest_every(options->speed));
    look.speed = options->speed;
    if (options->layers_given) look.layers = options->layers;
    look.agent = options->agent;
    capture->movie.emplace();
    if (!capture->movie->open(options->movie, look, error)) {
      std::cerr << "handrail-inspect: " << error << '\n';
      return 2;
    }
  }
  NullBuffer null_buffer;
  std::ostream dumps(&null_buffer);
  const int status =
      replay::run_script(script, options->script, dumps, std::cerr,
                         [&] { observe(*capture, *options); });
  if (status == 2) return 2;
  if (!write_session_outputs(*capture, *options)) return 3;
  if (options->out.empty()) return 0;
  if (!capture->taken || (options->until && !capture->frozen)) {
    std::cerr << "handrail-inspect: "
              << (capture->taken ? "the chosen outcome never happened"
                                 : "the program showed no arena")
              << '\n';
    return 3;
  }

  std::optional<AgentView> chosen;
  if (options->agent != 0) {
    chosen = view_agent(capture->world, options->agent);
    chosen->race = capture->race ? &*capture->race : nullptr;
    chosen->lasting = &capture->lasting;
    chosen->route = capture->route ? &*capture->route : nullptr;
  }
  PanelInputs inputs;
  inputs.mode = capture->mode;
  inputs.counts = count_states(capture->world.agents);
  inputs.last_tick = &capture->last_tick;
  inputs.chosen = chosen ? &*chosen : nullptr;
  const RgbImage view =
      inspector_view(screen_image(capture->screen.data()), capture->world,
                     options->layers, inputs.chosen, panel_lines(inputs),
                     options->scale.value_or(4), options->region);
  if (!write_png(view, options->out, error)) {
    std::cerr << "handrail-inspect: " << error << '\n';
    return 2;
  }
  std::cout << options->out << ": after check " << capture->check << ", tick "
            << capture->last_tick.number << ", mode "
            << mode_name(capture->mode) << '\n';
  return 0;
}
