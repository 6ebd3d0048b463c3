// The worst-case search: random layouts from each family, then hill
// climbing from the slowest of each, scored by the fastest of a few timed
// shipped ticks (a loaded machine only ever makes a tick slower, so the
// fastest time is the steadiest score). The slowest layout of each family
// is timed again side by side with the straightforward form and saved as a
// layout file.
//
//   handrail_worst_case_search [--seconds N] [--seed S] [--out DIR]
//   handrail_worst_case_search --write-built-in DIR
//     writes the built-in tick layouts as layout files instead
//   handrail_worst_case_search --count FILE...
//     prints each layout file's work counts, modelled and timed tick
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/layouts/layout_file.h"
#include "bench/layouts/layouts.h"
#include "bench/search/layout_families.h"
#include "bench/search/tick_timing.h"
#include "bench/search/work_cost.h"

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
};

struct Scored {
  Layout layout;
  double shipped_us = 0;
  double plain_us = 0;  // 0 when only the shipped form was timed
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
  while (at != slowest.end() && at->shipped_us >= scored.shipped_us) ++at;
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
    } else if (std::strcmp(argv[i], "--count") == 0 && has_value) {
      while (i + 1 < argc) options.counted.emplace_back(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: handrail_worst_case_search [--seconds N] "
                   "[--seed S] [--out DIR] | --write-built-in DIR | "
                   "--count FILE...\n");
      return false;
    }
  }
  return true;
}

Scored score(const Layout& layout, bool both_forms) {
  const TickTimes times =
      time_layout_tick(layout, WARM_UP_TICKS, SCORING_TIMES, both_forms);
  return Scored{layout, times.shipped_fastest_us,
                times.straightforward_fastest_us};
}

bool write_built_in(const std::string& directory) {
  const struct {
    const char* name;
    void (*build)();
  } built_in[] = {
      {"open", build_open}, {"enclosed", build_enclosed}, {"comb", build_comb}};
  for (const auto& layout : built_in) {
    layout.build();
    std::string error;
    const std::string path = directory + "/" + layout.name + ".layout";
    if (!save_layout_file(current_layout(), path, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  }
  return true;
}

bool print_counts(const std::vector<std::string>& paths) {
  std::printf("%-28s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "layout", "filled",
              "rewritten", "connect", "wallstep", "linecell", "linetest",
              "model_us", "timed_us", "plain_us");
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
    std::fprintf(stderr,
                 "  fills %d plain %d drop-connect %d evict %d reuse %d\n",
                 counts.fills, counts.plain_fills, counts.drops_connect,
                 counts.drops_evict, counts.reuses);
    std::printf("%-28s %9d %9d %9d %9d %9d %9d %9.0f %9.0f %9.0f\n",
                std::filesystem::path(path).filename().c_str(),
                counts.cells_filled, counts.cells_rewritten,
                counts.connectivity_cells, counts.wall_steps, counts.line_cells,
                counts.line_tests, modelled_tick_us(counts),
                times.shipped_median_us, times.straightforward_median_us);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;
  if (!options.built_in_out.empty()) {
    return write_built_in(options.built_in_out) ? 0 : 1;
  }
  if (!options.counted.empty()) return print_counts(options.counted) ? 0 : 1;
  Random random(options.seed);
  std::vector<FamilyPool> pools;
  for (const Family& family : layout_families()) pools.push_back({&family, {}});
  Scored worst_ratio;  // the layout where shipped / straightforward is worst
  double worst_ratio_value = 0;

  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                         start)
        .count();
  };
  // The first 40 % of the time: random layouts, both forms timed.
  while (elapsed() < 0.4 * options.seconds) {
    for (FamilyPool& pool : pools) {
      const Scored scored = score(pool.family->make(random), true);
      ++pool.evaluated;
      keep_if_slow(pool, scored);
      const double ratio = scored.shipped_us / scored.plain_us;
      if (ratio > worst_ratio_value) {
        worst_ratio_value = ratio;
        worst_ratio = scored;
      }
    }
  }
  // The rest: hill climbing from each kept layout, the shipped form only; a
  // change that makes the tick slower is kept.
  while (elapsed() < options.seconds) {
    for (FamilyPool& pool : pools) {
      for (Scored& parent : pool.slowest) {
        Layout child = parent.layout;
        mutate(child, random);
        if (!layout_problem(child).empty()) continue;
        const Scored scored = score(child, false);
        ++pool.evaluated;
        if (scored.shipped_us > parent.shipped_us) {
          parent = scored;
          ++pool.improvements;
        }
      }
    }
  }

  std::int64_t total = 0;
  std::printf("%-10s %9s %13s %16s %9s %9s\n", "family", "layouts",
              "improvements", "straightforward", "shipped", "ratio");
  for (FamilyPool& pool : pools) {
    total += pool.evaluated;
    const Scored* slowest = &pool.slowest.front();
    for (const Scored& kept : pool.slowest) {
      if (kept.shipped_us > slowest->shipped_us) slowest = &kept;
    }
    const TickTimes confirmed = time_layout_tick(slowest->layout, WARM_UP_TICKS,
                                                 CONFIRMING_TIMES, true);
    std::printf(
        "%-10s %9lld %13lld %13.0f us %6.0f us %8.2fx\n", pool.family->name,
        static_cast<long long>(pool.evaluated),
        static_cast<long long>(pool.improvements),
        confirmed.straightforward_median_us, confirmed.shipped_median_us,
        confirmed.straightforward_median_us / confirmed.shipped_median_us);
    std::string error;
    const std::string path =
        options.out + "/worst-" + pool.family->name + ".layout";
    if (!save_layout_file(slowest->layout, path, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (worst_ratio_value > 0) {
    const TickTimes confirmed = time_layout_tick(
        worst_ratio.layout, WARM_UP_TICKS, CONFIRMING_TIMES, true);
    std::printf(
        "least speed-up of the random layouts: straightforward %.0f us, "
        "shipped %.0f us (%.2fx), saved as least-speed-up.layout\n",
        confirmed.straightforward_median_us, confirmed.shipped_median_us,
        confirmed.straightforward_median_us / confirmed.shipped_median_us);
    std::string error;
    if (!save_layout_file(worst_ratio.layout,
                          options.out + "/least-speed-up.layout", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::printf("%lld layouts in %.0f s\n", static_cast<long long>(total),
              elapsed());
  return 0;
}
