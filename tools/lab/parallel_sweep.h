// Runs a sweep's goal sessions in worker processes, one a core or as many
// as asked: the program's state is global, so one process runs one session
// at a time. The results come back in goal order, whatever the number of
// workers; a progress line on the given stream tells how far it is.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/files/output_file.h"
#include "tools/lab/goal_session.h"

namespace lab {

struct SweepRun {
  const MapStart* start = nullptr;
  std::vector<maps::Cell> goals;
  std::int32_t tick_limit = DEFAULT_TICK_LIMIT;
  int jobs = 1;
  // When not empty: each goal's session script written there as
  // goal-X-Y.txt, by the worker that ran it.
  std::string sessions_dir;
  files::OutputRules rules;
};

// The cores of the machine, at least 1.
int machine_cores();

// Nothing, with the reason in error, when a worker failed or a session's
// script could not be written.
std::optional<std::vector<GoalResult>> run_sweep(const SweepRun& run,
                                                 std::ostream& progress,
                                                 std::string& error);

// "goal-X-Y.txt".
std::string session_file_name(maps::Cell goal);

}  // namespace lab
