// The soak driver: runs generated sessions through the headless runner until
// the movement ticks asked for have run, checking the world after every
// tick. A session that breaks an invariant is saved as a replay script.
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "soak/session_generator.h"
#include "soak/session_watch.h"
#include "tools/replay/runner.h"

namespace {

// Reads the options, then plays one generated session after another in this process or splits the
// ticks among forked children that do the same. Each session gets its own seed, script and watch,
// and the watch's tick count is both compared with the generator's plan and added to the total
// that ends the loop. A failed session ends its process's run with status 1, while children hand
// their results back to the parent through their exit statuses alone.
constexpr std::int64_t DEFAULT_SESSION_TICKS = 20'000;

struct Options {
  std::uint64_t seed = 1;
  std::int64_t ticks = 100'000;
  std::int64_t session_ticks = DEFAULT_SESSION_TICKS;
  std::string save_dir = ".";
  std::int64_t jobs = 1;
};

// Job j of a parallel soak starts its seeds here past the first job's.
constexpr std::uint64_t SEEDS_PER_JOB = 1'000'000;

// The defaults and the seed step are written out here as text, so a change to Options,
// DEFAULT_SESSION_TICKS or SEEDS_PER_JOB has to be repeated in these lines.
const char USAGE[] =
    "Usage: handrail_soak [--seed S] [--ticks T] [--session-ticks N] "
    "[--save DIR] [--jobs J]\n"
    "Runs random sessions of about N movement ticks each (default 20000),\n"
    "session i with seed S + i, until T ticks in all have run (default\n"
    "100000), checking the world's invariants after every tick and every\n"
    "edit. A session that breaks one is saved in DIR as a replay script.\n"
    "With J jobs, J processes share the ticks, job j starting at seed\n"
    "S + j * 1000000.\n"
    "Exit status: 0 all held, 1 an invariant broke, 2 a bad command line.\n";

// Accepts a whole decimal number from 1 up. Empty text or a value too large for 64 signed bits
// sets error, and "20x" stops short of the end, so both are refused, as are 0 and negative
// numbers.
bool parse_count(std::string_view text, std::int64_t& value) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value > 0;
}

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Options come in pairs, so a last word without a value, such as a lone "--help", is a bad
    // command line.
    if (i + 1 >= argc) return false;
    const std::string_view value = argv[++i];
    std::int64_t number = 0;
    // Tested before parse_count because a directory is the one value that need not be a number.
    if (word == "--save") {
      options.save_dir = value;
    } else if (!parse_count(value, number)) {
      return false;
    } else if (word == "--seed") {
      options.seed = static_cast<std::uint64_t>(number);
    } else if (word == "--ticks") {
      options.ticks = number;
    } else if (word == "--session-ticks") {
      options.session_ticks = number;
    } else if (word == "--jobs") {
      options.jobs = number;
    } else {
      return false;
    }
  }
  return true;
}

std::string save_session(const std::string& dir, std::uint64_t seed,
                         const std::string& script) {
  // The seed in the name keeps jobs that share a directory from overwriting each other's scripts.
  const std::string path =
      dir + "/soak-failure-seed-" + std::to_string(seed) + ".txt";
  std::ofstream(path, std::ios::binary) << script;
  return path;
}

// Runs sessions from options.seed on until options.ticks have run. Returns
// the exit status.
int run_soak(const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  std::int64_t ticks = 0, checks = 0, sessions = 0, world_checks = 0,
               switches = 0;
  for (std::uint64_t seed = options.seed; ticks < options.ticks; ++seed) {
    // The last session is asked only for what is left. With 50000 ticks wanted and two sessions
    // that ran 20003 and 20002, the third is asked for 9995.
    const std::int64_t wanted =
        std::min(options.session_ticks, options.ticks - ticks);
    const soak::GeneratedSession session = soak::generate_session(seed, wanted);
    // A new watch for each session, since its counts start at zero; it stands outside the try
    // block so that its ticks can be read after the run.
    soak::SessionWatch watch;
    std::istringstream script(session.script);
    std::ostringstream dumps, errors;
    const std::string name = "seed-" + std::to_string(seed);
    int status = 0;
    try {
      status = replay::run_script(script, name, dumps, errors,
                                  [&watch] { watch.at_check(); });
    } catch (const soak::InvariantBroken& broken) {
      std::cerr << name << ": " << broken.what() << "\nsaved as "
                << save_session(options.save_dir, seed, session.script) << "\n";
      return 1;
    }
    // The generator never types Esc and ends on the runner's Esc, so the run
    // ends normally, having run every tick the generator planned.
    if (status != 0 || watch.ticks() != session.ticks) {
      std::cerr << name << ": exit status " << status << ", " << watch.ticks()
                << " ticks run of " << session.ticks << " planned\n"
                << errors.str() << "saved as "
                << save_session(options.save_dir, seed, session.script) << "\n";
      return 1;
    }
    ticks += watch.ticks();
    checks += watch.checks();
    world_checks += watch.invariant_checks();
    switches += watch.mode_switches();
    ++sessions;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  std::printf(
      "soak: seeds %llu..%llu, %lld sessions, %lld movement ticks, %lld "
      "passes, %lld mode switches, %lld world checks, all held (%.1f s)\n",
      static_cast<unsigned long long>(options.seed),
      static_cast<unsigned long long>(options.seed + sessions - 1),
      static_cast<long long>(sessions), static_cast<long long>(ticks),
      static_cast<long long>(checks), static_cast<long long>(switches),
      static_cast<long long>(world_checks), seconds);
  return 0;
}

// Forks one process per job, each with its share of the ticks.
int soak_in_jobs(const Options& options) {
  std::vector<pid_t> children;
  for (std::int64_t job = 0; job < options.jobs; ++job) {
    Options share = options;
    share.seed = options.seed + static_cast<std::uint64_t>(job) * SEEDS_PER_JOB;
    // The remainder goes to the first jobs, one tick each: 10 ticks over 4 jobs make 3, 3, 2 and
    // 2.
    share.ticks = options.ticks / options.jobs +
                  (job < options.ticks % options.jobs ? 1 : 0);
    // Shares never grow with the job number, so after the first empty one the rest are empty too:
    // 3 ticks over 8 jobs start 3 children.
    if (share.ticks == 0) break;
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
      std::perror("handrail_soak: fork");
      return 1;
    }
    if (child == 0) {
      const int status = run_soak(share);
      // _Exit does not flush stdio, so without this the summary could be lost when stdout is a
      // file or pipe.
      std::fflush(stdout);
      std::_Exit(status);
    }
    children.push_back(child);
  }
  int result = 0;
  for (const pid_t child : children) {
    int status = 0;
    // A child ended by a signal has no exit status, so it counts as a failure. The loop goes on
    // after one, so every child is waited for.
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      result = 1;
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::cerr << USAGE;
    return 2;
  }
  return options.jobs > 1 ? soak_in_jobs(options) : run_soak(options);
}
