// Work counting and the cost model.
#include "bench/search/work_cost.h"

#include <cmath>

#include "simulation/simulation_mode.h"

namespace bench {
namespace {

// The counts a term weighs, in the order of COST_COUNT_NAMES.
std::array<double, COST_TERMS> terms(const handrail::WorkCounts& counts) {
  return {1.0,
          static_cast<double>(counts.markings),
          static_cast<double>(counts.cells_filled),
          static_cast<double>(counts.cells_rewritten),
          static_cast<double>(counts.connectivity_cells),
          static_cast<double>(counts.wall_steps),
          static_cast<double>(counts.line_cells)};
}

// Nanoseconds per unit of each term, from handrail_worst_case_search --fit
// 2000 --seed 3 on one pinned core (see docs/performance.md). The fixed part
// and the line cells came out at none: the 100 steps' fixed cost shows in the
// markings, and a remembered line test reads one cell, so line cells
// follow wall steps.
constexpr std::array<double, COST_TERMS> FITTED_NS = {
    0, 135.427, 7.315, 0.618, 7.941, 10.039, 0};

double weighed_us(const std::array<double, COST_TERMS>& ns,
                  const handrail::WorkCounts& counts) {
  const auto values = terms(counts);
  double total = 0;
  for (std::size_t i = 0; i < COST_TERMS; ++i) total += ns[i] * values[i];
  return total / 1000.0;
}

// Solves a * w = b for a small symmetric positive system, in place.
std::array<double, COST_TERMS> solve(
    std::array<std::array<double, COST_TERMS>, COST_TERMS> a,
    std::array<double, COST_TERMS> b) {
  for (std::size_t column = 0; column < COST_TERMS; ++column) {
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < COST_TERMS; ++row) {
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    }
    std::swap(a[column], a[pivot]);
    std::swap(b[column], b[pivot]);
    if (a[column][column] == 0) continue;  // a count that never varied
    for (std::size_t row = 0; row < COST_TERMS; ++row) {
      if (row == column) continue;
      const double factor = a[row][column] / a[column][column];
      for (std::size_t k = column; k < COST_TERMS; ++k) {
        a[row][k] -= factor * a[column][k];
      }
      b[row] -= factor * b[column];
    }
  }
  std::array<double, COST_TERMS> w{};
  for (std::size_t i = 0; i < COST_TERMS; ++i) {
    w[i] = a[i][i] == 0 ? 0 : b[i] / a[i][i];
  }
  return w;
}

}  // namespace

handrail::WorkCounts count_layout_tick(const Layout& layout,
                                       std::int32_t warm_up) {
  build_layout(layout);
  for (std::int32_t i = 0; i < warm_up; ++i) handrail::run_movement_tick();
  handrail::work_counts = {};
  handrail::run_movement_tick();
  return handrail::work_counts;
}

double modelled_tick_us(const handrail::WorkCounts& counts) {
  return weighed_us(FITTED_NS, counts);
}

CostFit fit_cost_model(const std::vector<handrail::WorkCounts>& counts,
                       const std::vector<double>& times_us) {
  // The normal equations of the least-squares fit, times in nanoseconds.
  std::array<std::array<double, COST_TERMS>, COST_TERMS> a{};
  std::array<double, COST_TERMS> b{};
  for (std::size_t n = 0; n < counts.size(); ++n) {
    const auto values = terms(counts[n]);
    for (std::size_t i = 0; i < COST_TERMS; ++i) {
      for (std::size_t j = 0; j < COST_TERMS; ++j) {
        a[i][j] += values[i] * values[j];
      }
      b[i] += values[i] * times_us[n] * 1000.0;
    }
  }
  // A weight below zero only makes up for counts that rise together (a
  // remembered line test reads one cell, so line cells follow wall
  // steps): such a term is left out and the rest fitted again.
  CostFit fit;
  std::array<bool, COST_TERMS> left_out{};
  while (true) {
    auto reduced_a = a;
    auto reduced_b = b;
    for (std::size_t i = 0; i < COST_TERMS; ++i) {
      if (!left_out[i]) continue;
      for (std::size_t j = 0; j < COST_TERMS; ++j) {
        reduced_a[i][j] = reduced_a[j][i] = 0;
      }
      reduced_b[i] = 0;
    }
    fit.ns = solve(reduced_a, reduced_b);
    std::size_t most_negative = COST_TERMS;
    for (std::size_t i = 0; i < COST_TERMS; ++i) {
      if (fit.ns[i] < 0 &&
          (most_negative == COST_TERMS || fit.ns[i] < fit.ns[most_negative])) {
        most_negative = i;
      }
    }
    if (most_negative == COST_TERMS) break;
    left_out[most_negative] = true;
  }
  double mean = 0;
  for (const double t : times_us) mean += t;
  mean /= static_cast<double>(times_us.size());
  double spread = 0;
  double left = 0;
  for (std::size_t n = 0; n < counts.size(); ++n) {
    const double predicted = weighed_us(fit.ns, counts[n]);
    spread += (times_us[n] - mean) * (times_us[n] - mean);
    left += (times_us[n] - predicted) * (times_us[n] - predicted);
  }
  fit.explained = spread == 0 ? 1 : 1 - left / spread;
  return fit;
}

}  // namespace bench
