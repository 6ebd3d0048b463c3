// A sweep's results as CSV, one line per goal, and read back for a heat map
// of sweeps run apart and joined.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/lab/goal_session.h"

namespace lab {

// Columns: goal_x, goal_y, reachable, arrived, in_crowd, gave_up,
// gave_up_at_edge, no_route, still_moving (the last seven disjoint, adding
// up to 100), ticks, settled
// (at-rest, waiting, looping, limit), mean_ratio, worst_ratio (to three
// places; empty when no agent came near after a move).
void write_sweep_header(std::ostream& out);
void write_sweep_row(std::ostream& out, const GoalResult& result);

// Every row of a CSV such as the above, headers (one per joined part, or
// none) skipped. On a bad line returns nothing with "FILE:LINE: message".
std::optional<std::vector<GoalResult>> read_sweep_csv(std::istream& in,
                                                      const std::string& name,
                                                      std::string& error);

}  // namespace lab
