// Worlds to start from, generated: each an arena-sized map (the ring
// walled) made the same way every time from its seed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tools/maps/grid_map.h"

namespace maps {

enum class MazeKind : std::uint8_t {
  division,  // recursive division: long straight walls, each with one gap
  perfect,   // randomised depth-first: one way between any two cells
  rooms,     // a grid of rooms of assorted sizes joined by doors
  spiral,    // one corridor winding in to the middle
  blocks,    // square blocks scattered to a chosen density
};

constexpr std::int32_t MAX_CORRIDOR = 16;
constexpr std::int32_t DEFAULT_DENSITY_PERCENT = 20;

struct MazeRequest {
  MazeKind kind = MazeKind::perfect;
  std::uint64_t seed = 1;
  std::int32_t corridor = 1;  // corridor, gap and door width, 1..MAX_CORRIDOR
  // blocks: the share of the interior walled, 1..90 percent; the blocks'
  // sides are 1..corridor + 2.
  std::int32_t density_percent = DEFAULT_DENSITY_PERCENT;
};

std::optional<MazeKind> parse_maze_kind(std::string_view name);
std::string_view maze_kind_name(MazeKind kind);
// Every kind's name, separated by '|', for usage texts.
std::string_view maze_kind_names();

maps::GridMap generate_maze(const MazeRequest& request);

}  // namespace maps
