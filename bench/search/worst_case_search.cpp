// The worst-case search: random layouts from each family, then hill
// climbing from the slowest of each, scored by a cost model of the work
// the navigation counts in a tick (work_cost.h), which a loaded machine
// does not disturb. The slowest layout of each family is confirmed by
// timing it side by side with the reference form and saved as a
// layout file. Its navigation is the counting build, a few per cent slower
// than the program's; the suite times the saved files in the program's.
//
//   handrail_worst_case_search [--seconds N] [--seed S] [--out DIR] [--force]
//   handrail_worst_case_search --write-built-in DIR [--force]
//     writes the built-in tick layouts as layout files instead
//   handrail_worst_case_search --count FILE...
//     prints each layout file's work counts, modelled and timed tick
//   handrail_worst_case_search --fit N [--seed S]
//     times N random layouts of the families and fits the cost model's
//     weights to them
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/search/tick_timing.h"
#include "bench/search/work_cost.h"
#include "fixtures/layout_families.h"
#include "fixtures/layouts/layout_file.h"
#include "fixtures/layouts/layouts.h"

namespace {

using namespace bench;

constexpr std::int32_t WARM_UP_TICKS = 3;
constexpr std::int32_t SCORING_TIMES = 3;
constexpr std::int32_t CONFIRMING_TIMES = 21;
constexpr std::size_t POOL_SIZE = 4;  // slowest layouts kept per family

struct Options {
  double seconds = 600;
  std::uint32_t seed = 1;
  std::string out = ".";
  std::string built_in_out;          // set: write the built-in layouts there
  std::vector<std::string> counted;  // set: count these layout files
  std::int32_t fit_layouts = 0;      // set: fit the cost model to so many
  bool force = false;                // layout files there may be replaced
};

struct Scored {
  Layout layout;
  handrail::WorkCounts counts{};
  double modelled_us = 0;  // the score
  double shipped_us = 0;   // 0 when not timed
  double plain_us = 0;
};

struct FamilyPool {
  const Family* family;
  std::vector<Scored> slowest;  // at most POOL_SIZE, slowest first
  std::int64_t evaluated = 0;
  std::int64_t improvements = 0;
};

void keep_if_slow(FamilyPool& pool, const Scored& scored) {
  auto& slowest = pool.slowest;
  auto at = slowest.begin();
  while (at != slowest.end() && at->modelled_us >= scored.modelled_us) ++at;
  slowest.insert(at, scored);
  if (slowest.size() > POOL_SIZE) slowest.pop_back();
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--seconds") == 0 && has_value) {
      options.seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && has_value) {
      options.seed = static_cast<std::uint32_t>(std::atol(argv[++i]));
    } else if (std::strcmp(argv[i], "--out") == 0 && has_value) {
      options.out = argv[++i];
    } else if (std::strcmp(argv[i], "--write-built-in") == 0 && has_value) {
      options.built_in_out = argv[++i];
    } else if (std::strcmp(argv[i], "--force") == 0) {
      options.force = true;
    } else if (std::strcmp(argv[i], "--fit") == 0 && has_value) {
      options.fit_layouts = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--count") == 0 && has_value) {
      while (i + 1 < argc) options.counted.emplace_back(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: handrail_worst_case_search [--seconds N] "
                   "[--seed S] [--out DIR] [--force] | --write-built-in DIR "
                   "[--force] | "
                   "--count FILE... | --fit N [--seed S]\n");
      return false;
    }
  }
  return true;
}

// The model's score, and with timed the fastest of a few ticks in each form.
Scored score(const Layout& layout, bool timed) {
  Scored scored{layout, count_layout_tick(layout, WARM_UP_TICKS)};
  scored.modelled_us = modelled_tick_us(scored.counts);
  if (!timed) return scored;
  const TickTimes times =
      time_layout_tick(layout, WARM_UP_TICKS, SCORING_TIMES, true);
  scored.shipped_us = times.shipped_fastest_us;
  scored.plain_us = times.reference_fastest_us;
  return scored;
}

// Times random layouts of every family in turn and prints the cost model's
// weights fitted to them, ready to be written into work_cost.cpp.
void print_fit(std::int32_t layouts, Random& random) {
  std::vector<handrail::WorkCounts> counts;
  std::vector<double> times;
  for (std::int32_t n = 0; n < layouts; ++n) {
    const Family& family = layout_families()[n % layout_families().size()];
    const Layout layout = family.make(random);
    counts.push_back(count_layout_tick(layout, WARM_UP_TICKS));
    times.push_back(
        time_layout_tick(layout, WARM_UP_TICKS, SCORING_TIMES, false)
            .shipped_fastest_us);
  }
  const CostFit fit = fit_cost_model(counts, times);
  std::printf("fitted to %d layouts, explaining %.3f of the spread:\n", layouts,
              fit.explained);
  for (std::size_t i = 0; i < COST_TERMS; ++i) {
    std::printf("  %-20s %8.3f ns\n", COST_COUNT_NAMES[i], fit.ns[i]);
  }
}

bool write_built_in(const std::string& directory, bool force) {
  const struct {
    const char* name;
    void (*build)();
  } built_in[] = {
      {"open", build_open}, {"enclosed", build_enclosed}, {"comb", build_comb}};
  for (const auto& layout : built_in) {
    layout.build();
    std::string error;
    const std::string path = directory + "/" + layout.name + ".layout";
    if (!save_layout_file(current_layout(), path, force, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  }
  return true;
}

bool print_counts(const std::vector<std::string>& paths) {
  std::printf("%-28s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "layout",
              "markings", "filled", "rewritten", "connect", "wallstep",
              "linecell", "linetest", "model_us", "timed_us", "plain_us");
  for (const std::string& path : paths) {
    std::string error;
    const auto layout = load_layout_file(path, error);
    if (!layout) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
    const handrail::WorkCounts counts =
        count_layout_tick(*layout, WARM_UP_TICKS);
    const TickTimes times =
        time_layout_tick(*layout, WARM_UP_TICKS, CONFIRMING_TIMES, true);
    std::printf("%-28s %9d %9d %9d %9d %9d %9d %9d %9.0f %9.0f %9.0f\n",
                std::filesystem::path(path).filename().c_str(), counts.markings,
                counts.cells_filled, counts.cells_rewritten,
                counts.connectivity_cells, counts.wall_steps, counts.line_cells,
                counts.line_tests, modelled_tick_us(counts),
                times.shipped_median_us, times.reference_median_us);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;
  if (!options.built_in_out.empty()) {
    return write_built_in(options.built_in_out, options.force) ? 0 : 1;
  }
  if (!options.counted.empty()) return print_counts(options.counted) ? 0 : 1;
  Random random(options.seed);
  if (options.fit_layouts > 0) {
    print_fit(options.fit_layouts, random);
    return 0;
  }
  // The layouts are written only at the end: a directory that cannot be
  // made should stop the search before it starts, not after.
  std::error_code made;
  std::filesystem::create_directories(options.out, made);
  if (made) {
    std::fprintf(stderr, "%s: cannot be made: %s\n", options.out.c_str(),
                 made.message().c_str());
    return 1;
  }
  // Nor should a layout file that is there and may not be replaced.
  std::vector<std::string> names = {"least-speed-up"};
  for (const Family& family : layout_families()) {
    names.push_back(std::string("worst-") + family.name);
  }
  for (const std::string& name : names) {
    const std::string path = options.out + "/" + name + ".layout";
    if (!options.force && std::filesystem::exists(path)) {
      std::fprintf(stderr, "'%s' exists; --force replaces it\n", path.c_str());
      return 2;
    }
  }
  std::vector<FamilyPool> pools;
  for (const Family& family : layout_families()) pools.push_back({&family, {}});
  Scored worst_ratio;  // the layout where shipped / reference is worst
  double worst_ratio_value = 0;

  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                         start)
        .count();
  };
  // The first 40 % of the time: random layouts, also timed in both forms
  // for the least speed-up, which has no model, and to check the model.
  std::vector<handrail::WorkCounts> random_counts;
  std::vector<double> random_times;
  while (elapsed() < 0.4 * options.seconds) {
    for (FamilyPool& pool : pools) {
      const Scored scored = score(pool.family->make(random), true);
      ++pool.evaluated;
      keep_if_slow(pool, scored);
      random_counts.push_back(scored.counts);
      random_times.push_back(scored.shipped_us);
      const double ratio = scored.shipped_us / scored.plain_us;
      if (ratio > worst_ratio_value) {
        worst_ratio_value = ratio;
        worst_ratio = scored;
      }
    }
  }
  // How well the model's scores follow the times: its own weights against
  // a fit to these layouts.
  if (!random_times.empty()) {
    double spread = 0;
    double left = 0;
    double mean = 0;
    for (const double t : random_times) mean += t;
    mean /= static_cast<double>(random_times.size());
    for (std::size_t n = 0; n < random_times.size(); ++n) {
      const double error = random_times[n] - modelled_tick_us(random_counts[n]);
      spread += (random_times[n] - mean) * (random_times[n] - mean);
      left += error * error;
    }
    std::printf(
        "the model explains %.3f of the spread of %zu timed random "
        "layouts' ticks (a fit to them: %.3f)\n",
        spread == 0 ? 1.0 : 1 - left / spread, random_times.size(),
        fit_cost_model(random_counts, random_times).explained);
  }
  // The rest: hill climbing from each kept layout by the model alone; a
  // change that makes the modelled tick slower is kept.
  while (elapsed() < options.seconds) {
    for (FamilyPool& pool : pools) {
      for (Scored& parent : pool.slowest) {
        Layout child = parent.layout;
        mutate(child, random);
        if (!layout_problem(child).empty()) continue;
        const Scored scored = score(child, false);
        ++pool.evaluated;
        if (scored.modelled_us > parent.modelled_us) {
          parent = scored;
          ++pool.improvements;
        }
      }
    }
  }

  std::int64_t total = 0;
  std::printf("%-10s %9s %13s %9s %16s %9s %9s\n", "family", "layouts",
              "improvements", "modelled", "reference", "shipped", "ratio");
  for (FamilyPool& pool : pools) {
    total += pool.evaluated;
    const Scored* slowest = &pool.slowest.front();
    for (const Scored& kept : pool.slowest) {
      if (kept.modelled_us > slowest->modelled_us) slowest = &kept;
    }
    const TickTimes confirmed = time_layout_tick(slowest->layout, WARM_UP_TICKS,
                                                 CONFIRMING_TIMES, true);
    std::printf("%-10s %9lld %13lld %6.0f us %13.0f us %6.0f us %8.2fx\n",
                pool.family->name, static_cast<long long>(pool.evaluated),
                static_cast<long long>(pool.improvements), slowest->modelled_us,
                confirmed.reference_median_us, confirmed.shipped_median_us,
                confirmed.reference_median_us / confirmed.shipped_median_us);
    std::string error;
    const std::string path =
        options.out + "/worst-" + pool.family->name + ".layout";
    if (!save_layout_file(slowest->layout, path, options.force, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (worst_ratio_value > 0) {
    const TickTimes confirmed = time_layout_tick(
        worst_ratio.layout, WARM_UP_TICKS, CONFIRMING_TIMES, true);
    std::printf(
        "least speed-up of the random layouts: reference %.0f us, "
        "shipped %.0f us (%.2fx), saved as least-speed-up.layout\n",
        confirmed.reference_median_us, confirmed.shipped_median_us,
        confirmed.reference_median_us / confirmed.shipped_median_us);
    std::string error;
    if (!save_layout_file(worst_ratio.layout,
                          options.out + "/least-speed-up.layout", options.force,
                          error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::printf("%lld layouts in %.0f s\n", static_cast<long long>(total),
              elapsed());
  return 0;
}
