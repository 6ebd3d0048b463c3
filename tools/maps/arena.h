// The arena as map files see it: a 120 x 128 grid map whose outer ring is
// the frame and whose interior (x 1..118, y 1..126) is where walls go.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/maps/grid_map.h"

namespace maps {

constexpr std::int32_t ARENA_WIDTH = 120;
constexpr std::int32_t ARENA_HEIGHT = 128;
constexpr std::int32_t INTERIOR_WIDTH = ARENA_WIDTH - 2;    // x 1..118
constexpr std::int32_t INTERIOR_HEIGHT = ARENA_HEIGHT - 2;  // y 1..126

struct Cell {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline bool is_interior(std::int32_t x, std::int32_t y) {
  return x >= 1 && x <= INTERIOR_WIDTH && y >= 1 && y <= INTERIOR_HEIGHT;
}

// An arena-sized map with the ring walled, as files keep it: what the
// program shows is a wall all round.
maps::GridMap empty_arena();

// How a map of another size than the arena takes the interior.
enum class Fit : std::uint8_t {
  center,  // the map's middle on the interior's middle: cut or padded free
  crop,    // the map's top-left corner on the interior's: cut or padded free
  scale,   // the whole map, one factor both ways, nearest cell, centred
};

std::optional<Fit> parse_fit(std::string_view name);

// The map's walls in arena cells. A 120 x 128 map is the arena itself (its
// ring stands for the frame, whatever it holds); any other size is fitted
// into the 118 x 126 interior. The result's ring is walled.
maps::GridMap fit_to_arena(const maps::GridMap& map, Fit fit);

// The interior's wall cells of an arena-sized map, column by column.
std::vector<Cell> interior_walls(const maps::GridMap& arena);

}  // namespace maps
