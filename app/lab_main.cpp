// handrail-lab: how good the rule is over a whole map. Sweeps a map's goal
// cells, one headless session a goal in parallel worker processes, into a
// CSV and a heat map of where the agents arrive and where they fail; writes
// any goal's session again as a replay script; draws the heat map of
// sweeps run apart and joined.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "tools/figures/png_file.h"
#include "tools/files/file_suffix.h"
#include "tools/files/output_file.h"
#include "tools/files/shown_text.h"
#include "tools/lab/goal_session.h"
#include "tools/lab/heatmap.h"
#include "tools/lab/parallel_sweep.h"
#include "tools/lab/sweep_csv.h"
#include "tools/lab/sweep_goals.h"
#include "tools/maps/arena.h"
#include "tools/maps/map_file.h"
#include "tools/maps/program_run.h"

namespace {

// These three values are spelled out in the last lines of USAGE, and scripts that call the tool
// read them, so a change here needs one there too.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_USE = 2;
constexpr int EXIT_OUTPUT_LOST = 3;

// The tick default is typed here as 3000, while Options takes it from lab::DEFAULT_TICK_LIMIT; the
// two have to be kept in step by hand.
constexpr std::string_view USAGE =
    R"(usage: handrail-lab sweep MAP --out DIR [--goals all|every:N|FILE]
                         [--ticks T] [--jobs J] [--shard K/N] [--sessions]
                         [--fit center|crop|scale] [--force]
       handrail-lab session MAP X,Y -o FILE [--ticks T] [--fit F] [--force]
       handrail-lab heatmap MAP CSV... -o FILE.png [--block N] [--fit F]
                         [--force]
       handrail-lab --help | --version

sweep    for each goal cell, one session with no window: MAP's walls drawn
         (fitted as handrail-world script fits them), simulation mode, every
         agent sent to the goal by one click, movement ticks until every
         agent is at rest, or the agent table repeats an earlier tick's
         (agents waiting for ever, or walking a circuit), or T ticks (default
         3000). Writes DIR/sweep.csv (one line a goal: goal_x, goal_y,
         reachable, arrived, in_crowd, gave_up, gave_up_at_edge, no_route,
         still_moving, ticks, settled, mean_ratio, worst_ratio) and
         DIR/heatmap.png.
         --goals   all free cells of the interior (the default), one goal
                   a block of N x N cells (the free cell nearest its
                   middle), or the cells listed in FILE ("X Y" or "X,Y" a
                   line, # comments)
         --jobs    worker processes (default: the machine's cores)
         --shard   only the K-th of N equal parts of the goals, in order; the
                   parts' CSVs joined in order of K (cat) are the whole
                   sweep's, the header coming with the first part only
         --sessions  also each goal's replay script, DIR/sessions/goal-X-Y.txt
session  writes the replay script of one goal's session, as a sweep runs it
         (the same --ticks and --fit): it plays in the window and on the page
         and ends with an agents dump of the settled session.
heatmap  draws the heat map of sweep CSVs (the parts of a sharded sweep,
         say) over MAP's walls. --block N: each goal colours its block of
         N x N cells, as a sweep of every:N does.
--force replaces existing files. A progress line goes to standard error.
Exit status: 0 done, 2 a bad command line or input, or an output refused
(it exists, or it is an input), 3 an output could not be written.
)";

// Returns the status as well as printing, so that a caller can refuse and leave in one statement.
int bad_use(const std::string& message) {
  std::cerr << "handrail-lab: " << message << "\nTry 'handrail-lab --help'.\n";
  return EXIT_BAD_USE;
}

// Leaves out the pointer to --help, since the command line is not at fault when the system fails.
int lost(const std::string& message) {
  std::cerr << "handrail-lab: " << message << '\n';
  return EXIT_OUTPUT_LOST;
}

// An output that was refused by the rules (it exists, it is an input) is
// the command line's fault, as in the other tools; one the system would not
// take is lost.
int not_written(const std::string& message, files::Fault fault) {
  // Every fault other than refused counts as lost, Fault::none included, so a writer that fails
  // without setting a fault ends in status 3.
  if (fault != files::Fault::refused) return lost(message);
  std::cerr << "handrail-lab: " << message << '\n';
  return EXIT_BAD_USE;
}

// Digits only: a sign, a space or a trailing letter refuses the whole text, so "007" gives 7 but
// "+7" and "7x" give nothing. Both low and high are allowed values.
std::optional<std::int32_t> parse_whole(std::string_view text, std::int32_t low,
                                        std::int32_t high) {
  // Nine digits make at most 999999999, which fits in 32 bits, so neither the sum nor the cast at
  // the end can overflow. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// One set of options for all subcommands, filled by parse_options and read-only afterwards. The
// meaning of files depends on position: the map comes first, then the goal for session or the CSVs
// for heatmap.
struct Options {
  std::vector<std::string> files;
  std::string out;
  // Empty only after a --goals value that did not parse; left alone, it holds the default choice.
  std::optional<lab::GoalChoice> goals = lab::GoalChoice{};
  std::int32_t ticks = lab::DEFAULT_TICK_LIMIT;
  int jobs = lab::machine_cores();
  // Needed beside jobs because a count equal to the default cannot be told from one that was not
  // given, and main refuses --jobs outside a sweep.
  bool jobs_given = false;
  lab::Shard shard;
  bool shard_given = false;
  bool sessions = false;
  bool force = false;
  maps::Fit fit = maps::Fit::center;
  // Read by heatmap; a sweep works out its block from --goals instead.
  std::int32_t block = 1;
};

// The options of every subcommand alike; a subcommand refuses those it
// does not take. Returns a message when the line is bad.
std::optional<std::string> parse_options(int argc, char** argv, int first,
                                         Options& o) {
  // Files and options may come in any order, and a value option given twice keeps the later value.
  // The caller's options may be partly filled when a message comes back, so they are not to be
  // used then.
  for (int i = first; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--sessions") {
      o.sessions = true;
      continue;
    }
    if (word == "--force") {
      o.force = true;
      continue;
    }
    // A lone "-" counts as a file name, not as an option.
    if (!word.starts_with("-") || word == "-") {
      o.files.emplace_back(word);
      continue;
    }
    // Everything that reaches this point is treated as an option with a value, so a new flag
    // without one has to be handled above. The test keeps the step to the next word inside argv.
    if (i + 1 == argc) return std::string(word) + " needs a value";
    // The next word is taken whatever it looks like: in "--out --force" the directory is named
    // "--force" and force stays off.
    const std::string_view value = argv[++i];
    // What each option takes, for the message when its value is bad.
    std::string_view takes;
    if (word == "--out" || word == "-o") {
      o.out = value;
      if (value.empty()) takes = "a FILE";
    } else if (word == "--goals") {
      o.goals = lab::parse_goal_choice(value);
      if (!o.goals) takes = "all, every:N (N 1..64) or a FILE of goals";
    } else if (word == "--ticks") {
      const auto ticks = parse_whole(value, 1, 1000000);
      if (ticks)
        o.ticks = *ticks;
      else
        takes = "a number of ticks, 1..1000000";
    } else if (word == "--jobs") {
      const auto jobs = parse_whole(value, 1, 1024);
      if (jobs)
        o.jobs = *jobs;
      else
        takes = "a number of worker processes, 1..1024";
      o.jobs_given = true;
    } else if (word == "--shard") {
      const auto shard = lab::parse_shard(value);
      if (shard)
        o.shard = *shard;
      else
        takes = "K/N, the K-th of N parts (1 <= K <= N)";
      o.shard_given = true;
    } else if (word == "--fit") {
      const auto fit = maps::parse_fit(value);
      if (fit)
        o.fit = *fit;
      else
        takes = "center, crop or scale";
    } else if (word == "--block") {
      const auto block = parse_whole(value, 1, 64);
      if (block)
        o.block = *block;
      else
        takes = "a block of 1..64 cells";
    } else {
      return "unknown option " + files::quoted_text(word, 64);
    }
    // A filled takes is the sign that the value was bad; a new option reports its errors by
    // setting it, and needs no message of its own.
    if (!takes.empty()) {
      return std::string(word) + " takes " + std::string(takes) + ", got " +
             files::quoted_text(value, 64);
    }
  }
  return std::nullopt;
}

// The two views of a map that the subcommands need: start is what sessions begin from, walls is
// what goals are chosen on and the heat map is drawn over.
struct LoadedMap {
  lab::MapStart start;
  maps::GridMap walls;  // arena-sized, as the program holds them
};

// Goes from map file to start script, from script to MapStart, and then plays the same script to
// read back the walls. Using one script for both keeps the sessions and the picture on the same
// walls. When nothing is returned, error says why.
std::optional<LoadedMap> load_map(const std::string& path, maps::Fit fit,
                                  std::string& error) {
  const auto script =
      maps::start_script_for_map(path, fit, "handrail-lab", error);
  if (!script) return std::nullopt;
  auto start = lab::read_map_start(script->text, error);
  if (!start) return std::nullopt;
  std::istringstream in(script->text);
  // Collects what the played script complains of, which becomes part of the error if no walls come
  // back.
  std::ostringstream err;
  const maps::SavedWalls saved = maps::walls_after_script(in, path, err);
  if (!saved.walls) {
    error = path + ": the program did not draw it: " + err.str();
    return std::nullopt;
  }
  return LoadedMap{std::move(*start), *saved.walls};
}

// Makes one level only: for "a/b" with no "a", mkdir fails and its reason is returned. A directory
// that is already there is a success.
bool make_directory(const std::string& path, std::string& error) {
  // EEXIST also comes back when the name belongs to a plain file, so stat has to settle what it
  // is. It follows links, so a link to a directory will do.
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    error = path + ": not a directory";
    return false;
  }
  error = path + ": " + std::strerror(errno);
  return false;
}

// Hands a finished text to the writer that takes a callback. The fault is passed through so that
// not_written can choose between status 2 and 3.
bool write_text(const std::string& path, const files::OutputRules& rules,
                const std::string& text, std::string& error,
                files::Fault& fault) {
  return files::write_file(
      path, rules, [&](std::ostream& out) { out << text; }, error, &fault);
}

// Claims the target, writes the picture to the claimed stream, then commits; leaving before the
// commit gives the picture up. The commit is not given the fault, so after a failure there it is
// still as the claim left it.
bool write_heatmap(const std::string& path, const files::OutputRules& rules,
                   const inspector::RgbImage& image, std::string& error,
                   files::Fault& fault) {
  const auto file = files::OutputFile::claim(path, rules, error, fault);
  if (!file) return false;
  // Blames libpng only when the stream itself is sound. If the file failed, control goes on to
  // commit, which has the system's error to report.
  if (!figures::write_png(image, file->stream()) && !file->failed()) {
    error = path + ": libpng could not write the heat map";
    return false;  // thrown away: the target is as it was
  }
  return file->commit(error);
}

// Keeps what follows the last slash: "maps/hall.txt" becomes "hall.txt", and a name without a
// slash stays whole.
std::string map_title(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int sweep(const Options& o) {
  // parse_options has already refused a bad --goals, so the test on goals here only guards the
  // dereferences below.
  if (o.files.size() != 1 || o.out.empty() || !o.goals) {
    return bad_use("sweep takes one MAP and --out DIR");
  }
  std::string error;
  const auto map = load_map(o.files[0], o.fit, error);
  if (!map) return bad_use(error);
  // Goals are chosen on the walls the program ended up with, not on those in the map file, so a
  // cell that could not be drawn as wall counts as free.
  auto goals = lab::choose_goals(*o.goals, map->walls, error);
  if (!goals) return bad_use(error);
  // The range is half open, first included and last not. It indexes the full list of goals, so the
  // parts fit together only if each is run with the same map, --goals and --fit.
  const auto [first, last] = lab::shard_range(o.shard, goals->size());
  lab::SweepRun run;
  // Only a pointer is kept, so map has to outlive run_sweep.
  run.start = &map->start;
  run.goals.assign(goals->begin() + static_cast<std::ptrdiff_t>(first),
                   goals->begin() + static_cast<std::ptrdiff_t>(last));
  run.tick_limit = o.ticks;
  run.jobs = o.jobs;
  run.rules.replace = o.force;
  // The files read are named here so that the output rules can refuse to write over them; a goals
  // file joins the map below.
  run.rules.inputs = {o.files[0]};
  if (o.goals->kind == lab::GoalChoice::Kind::file) {
    run.rules.inputs.push_back(o.goals->file);
  }
  // Comes after the map and the goals have been accepted, so a mistake in either leaves no empty
  // directory behind.
  if (!make_directory(o.out, error)) return lost(error);
  if (o.sessions) {
    run.sessions_dir = o.out + "/sessions";
    if (!make_directory(run.sessions_dir, error)) return lost(error);
  }
  // Refused before the work, not after it.
  const std::string csv_path = o.out + "/sweep.csv";
  const std::string png_path = o.out + "/heatmap.png";
  // An early look that spares a long sweep a refusal at its end. The writers still get the same
  // rules, which decide when the files are really written.
  for (const std::string& path : {csv_path, png_path}) {
    struct stat info {};
    if (!o.force && ::stat(path.c_str(), &info) == 0) {
      return not_written("'" + path + "' exists; --force replaces it",
                         files::Fault::refused);
    }
  }
  std::cerr << "handrail-lab: " << run.goals.size() << " goals";
  if (o.shard_given) {
    std::cerr << " (part " << o.shard.index << " of " << o.shard.count
              << ", of " << goals->size() << ")";
  }
  // Shows no more workers than there are goals, and at least one: 8 jobs for 3 goals print 3, and
  // 8 jobs for an empty part print 1.
  std::cerr << ", "
            << std::min<std::size_t>(static_cast<std::size_t>(o.jobs),
                                     std::max<std::size_t>(run.goals.size(), 1))
            << " workers\n";
  const auto results = lab::run_sweep(run, std::cerr, error);
  if (!results) return lost(error);

  // The table is built in memory once all results are in, so a sweep that fails leaves no
  // half-filled CSV.
  std::ostringstream csv;
  if (o.shard.index == 1) lab::write_sweep_header(csv);
  for (const lab::GoalResult& result : *results) {
    lab::write_sweep_row(csv, result);
  }
  files::Fault fault = files::Fault::none;
  // The CSV goes first: if the picture then fails, the results are kept and the heatmap subcommand
  // can draw them without another sweep.
  if (!write_text(csv_path, run.rules, csv.str(), error, fault)) {
    return not_written(error, fault);
  }
  lab::HeatmapLook look;
  look.block = lab::goal_block(*o.goals);
  look.title = map_title(o.files[0]);
  // Draws this part's results only; the picture of a whole sharded sweep comes from giving all the
  // CSVs to heatmap.
  if (!write_heatmap(png_path, run.rules,
                     lab::draw_heatmap(map->walls, *results, look), error,
                     fault)) {
    return not_written(error, fault);
  }
  std::cout << csv_path << ": " << results->size() << " goals\n"
            << png_path << '\n';
  return EXIT_DONE;
}

// Splits at the first comma and counts cells from 1. "12,40" gives x 12 and y 40; "1,2,3" fails
// because "2,3" is not a number, and "12, 40" fails on its space.
std::optional<maps::Cell> parse_cell(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parse_whole(text.substr(0, comma), 1, maps::INTERIOR_WIDTH);
  const auto y = parse_whole(text.substr(comma + 1), 1, maps::INTERIOR_HEIGHT);
  if (!x || !y) return std::nullopt;
  return maps::Cell{*x, *y};
}

int session(const Options& o) {
  if (o.files.size() != 2 || o.out.empty()) {
    return bad_use("session takes MAP, a goal X,Y and -o FILE");
  }
  // Parsed before the map is loaded, so a mistyped goal is reported without playing the start
  // script.
  const auto goal = parse_cell(o.files[1]);
  if (!goal) {
    // The limits in this text are typed out, while parse_cell uses the INTERIOR constants; they
    // have to change together.
    return bad_use(
        "the goal is a cell X,Y of the interior (x 1..118, "
        "y 1..126), got " +
        files::quoted_text(o.files[1], 64));
  }
  std::string error;
  const auto map = load_map(o.files[0], o.fit, error);
  if (!map) return bad_use(error);
  // The session is run here first because session_script needs the checks from its result. The
  // tick limit must match the sweep's for the script to show the same session.
  const lab::GoalResult result =
      lab::run_goal_session(map->start, *goal, o.ticks);
  files::OutputRules rules{o.force, {o.files[0]}};
  files::Fault fault = files::Fault::none;
  if (!write_text(o.out, rules,
                  lab::session_script(map->start, *goal, result.checks), error,
                  fault)) {
    return not_written(error, fault);
  }
  std::cout << o.out << ": " << result.ticks << " ticks ("
            << lab::settling_name(result.settling) << "); of "
            << result.reachable << " agents that could reach the goal, "
            << lab::came_near(result) << " arrived or joined the crowd on it\n";
  return EXIT_DONE;
}

int heatmap(const Options& o) {
  if (o.files.size() < 2 || o.out.empty()) {
    return bad_use("heatmap takes MAP, one CSV or more and -o FILE.png");
  }
  // Tested before any file is read, so a wrong ending is refused at once.
  const std::string name_problem = files::suffix_problem("-o", o.out, {".png"});
  if (!name_problem.empty()) return bad_use(name_problem);
  std::string error;
  // The CSV rows hold only cell coordinates, so --fit has to be the one the sweep used, or the
  // results land on walls they do not belong to.
  const auto map = load_map(o.files[0], o.fit, error);
  if (!map) return bad_use(error);
  std::vector<lab::GoalResult> results;
  // Rows are joined in the order of the command line and repeats are kept, so a goal found in two
  // CSVs counts twice in the total printed.
  for (std::size_t i = 1; i < o.files.size(); ++i) {
    std::ifstream in(o.files[i], std::ios::binary);
    if (!in) {
      return bad_use("cannot read " + files::quoted_text(o.files[i], 256) +
                     ": " + std::strerror(errno));
    }
    const auto rows = lab::read_sweep_csv(in, o.files[i], error);
    if (!rows) return bad_use(error);
    results.insert(results.end(), rows->begin(), rows->end());
  }
  lab::HeatmapLook look;
  // The CSV has no column for the block: a sweep of every:8 gets its look back only with --block
  // 8.
  look.block = o.block;
  look.title = map_title(o.files[0]);
  // The whole file list counts as input, so the map and each CSV are protected from an -o that
  // names one of them.
  const files::OutputRules rules{o.force, o.files};
  files::Fault fault = files::Fault::none;
  if (!write_heatmap(o.out, rules, lab::draw_heatmap(map->walls, results, look),
                     error, fault)) {
    return not_written(error, fault);
  }
  std::cout << o.out << ": " << results.size() << " goals\n";
  return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version are recognised only as the first word; after a subcommand they go through
  // parse_options like other words.
  if (argc >= 2 && (std::string_view(argv[1]) == "--help" ||
                    std::string_view(argv[1]) == "-h")) {
    std::cout << USAGE;
    return EXIT_DONE;
  }
  if (argc >= 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "handrail-lab " << app::version_text() << '\n';
    return EXIT_DONE;
  }
  if (argc < 2) return bad_use("say sweep, session or heatmap");
  const std::string_view command = argv[1];
  Options options;
  // Runs before the subcommand's name is looked at, so a bad option is reported ahead of an
  // unknown command.
  if (const auto problem = parse_options(argc, argv, 2, options)) {
    return bad_use(*problem);
  }
  // Settled by the given flags, not by values, as the defaults are filled in either way. The sweep
  // is dispatched before the test, so it touches the other commands alone.
  const bool sweep_only =
      options.sessions || options.shard_given || options.jobs_given;
  if (command == "sweep") return sweep(options);
  if (sweep_only) return bad_use("--jobs, --shard and --sessions are sweep's");
  if (command == "session") return session(options);
  if (command == "heatmap") return heatmap(options);
  return bad_use("unknown command " + std::string(command));
}
