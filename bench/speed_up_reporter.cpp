// The speed-up table.
#include "bench/speed_up_reporter.h"

#include <cstdio>
#include <string_view>

namespace bench {
namespace {

// A name with this ending marks the reference twin of the benchmark named by the rest:
// "open/reference" belongs to "open".
constexpr std::string_view PLAIN_SUFFIX = "/reference";

double in_microseconds(double time, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return time / 1e3;
    case benchmark::kMicrosecond: return time;
    case benchmark::kMillisecond: return time * 1e3;
    case benchmark::kSecond: return time * 1e6;
  }
  return time;
}

// The unit is chosen before rounding: 1500 gives "1.50 ms", while 999.999 stays below the limit
// and gives "1000.00 us".
std::string readable(double microseconds) {
  char text[32];
  if (microseconds >= 1000) {
    std::snprintf(text, sizeof text, "%.2f ms", microseconds / 1000);
  } else {
    std::snprintf(text, sizeof text, "%.2f us", microseconds);
  }
  return text;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

void SpeedUpReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    // Medians come only from repeated runs, so a benchmark run once adds nothing to the table.
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
      continue;
    }
    const std::string& name = run.run_name.function_name;
    // This test must come before the assignment below, which creates the entry. A name reported
    // again keeps its first place in the order and takes the later median.
    if (medians_.count(name) == 0) order_.push_back(name);
    medians_[name] = Median{run.GetAdjustedRealTime(), run.time_unit};
  }
}

void SpeedUpReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n%-20s %16s %12s %9s\n", "scenario", "reference", "shipped",
              "speed-up");
  for (const std::string& name : order_) {
    if (ends_with(name, PLAIN_SUFFIX)) continue;
    // A scenario is printed only when both medians arrived; find, unlike [], adds no empty entry
    // for a missing twin.
    const auto plain = medians_.find(name + std::string(PLAIN_SUFFIX));
    if (plain == medians_.end()) continue;
    const Median& shipped = medians_[name];
    const double plain_us =
        in_microseconds(plain->second.time, plain->second.unit);
    // The twins may use different time units, so both are converted before dividing: 3 ms against
    // 1000 us prints 3.0x.
    const double shipped_us = in_microseconds(shipped.time, shipped.unit);
    std::printf("%-20s %16s %12s %8.1fx\n", name.c_str(),
                readable(plain_us).c_str(), readable(shipped_us).c_str(),
                plain_us / shipped_us);
  }
  std::fflush(stdout);
}

}  // namespace bench
