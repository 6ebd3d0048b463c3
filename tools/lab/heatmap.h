// A sweep as a heat map: the arena with its walls in the program's colours,
// each goal cell (or, for a sampled sweep, the block of free cells it
// stands for) coloured by the share of the agents that could reach it that
// came near: arrived, or joined the crowd on the goal (only one agent can
// stand on it). Red through yellow to green; goals no agent could reach in
// grey; a dark dot on each goal that some agent could have come near but
// did not; a legend beside it.
#pragma once

#include <string>
#include <vector>

#include "frontends/inspector/overlay.h"
#include "tools/lab/goal_session.h"
#include "tools/maps/grid_map.h"

namespace lab {

struct HeatmapLook {
  int scale = 4;  // picture pixels per cell
  int block = 1;  // every:N's N: the goal colours its block's free cells
  std::string title;
};

// walls: arena-sized, as the program holds them.
inspector::RgbImage draw_heatmap(const maps::GridMap& walls,
                                 const std::vector<GoalResult>& results,
                                 const HeatmapLook& look);

// Agents that arrived or gave up in the goal's crowd.
std::int32_t came_near(const GoalResult& result);

// The colour of a share from 0 (none arrived) to 1 (all that could).
inspector::Rgb share_colour(double share);
inline constexpr inspector::Rgb UNREACHED_COLOUR = {90, 90, 110};
inline constexpr inspector::Rgb MISSED_MARK_COLOUR = {0, 0, 0};

}  // namespace lab
