// The console table, followed by one line per scenario comparing the median
// of the shipped form with the median of its "/reference" twin.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class SpeedUpReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

 private:
  struct Median {
    double time = 0;  // in the run's own unit
    benchmark::TimeUnit unit = benchmark::kNanosecond;
  };
  std::map<std::string, Median> medians_;  // by scenario name
  std::vector<std::string> order_;         // scenarios as first reported
};

}  // namespace bench
