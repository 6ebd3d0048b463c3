// Fitting maps to the arena.
#include "tools/maps/arena.h"

#include <algorithm>

namespace maps {
namespace {

void wall_the_ring(maps::GridMap& arena) {
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    arena.set_wall(x, 0, true);
    arena.set_wall(x, ARENA_HEIGHT - 1, true);
  }
  for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
    arena.set_wall(0, y, true);
    arena.set_wall(ARENA_WIDTH - 1, y, true);
  }
}

// Copies the map shifted by (dx, dy) into the interior: map cell (mx, my)
// lands on interior cell (mx + dx, my + dy), counted from 0.
void place(const maps::GridMap& map, std::int32_t dx, std::int32_t dy,
           maps::GridMap& arena) {
  for (std::int32_t y = 0; y < INTERIOR_HEIGHT; ++y) {
    for (std::int32_t x = 0; x < INTERIOR_WIDTH; ++x) {
      const std::int32_t mx = x - dx;
      const std::int32_t my = y - dy;
      if (map.contains(mx, my) && map.is_wall(mx, my)) {
        arena.set_wall(x + 1, y + 1, true);
      }
    }
  }
}

// One factor both ways so that the whole map fits; each interior cell takes
// the map cell under its centre.
void scale(const maps::GridMap& map, maps::GridMap& arena) {
  // factor = min(INTERIOR_WIDTH / width, INTERIOR_HEIGHT / height), kept as
  // the fraction num / den to stay exact.
  std::int64_t num = INTERIOR_WIDTH;
  std::int64_t den = map.width();
  if (std::int64_t{INTERIOR_HEIGHT} * map.width() <
      std::int64_t{INTERIOR_WIDTH} * map.height()) {
    num = INTERIOR_HEIGHT;
    den = map.height();
  }
  const std::int32_t used_width =
      static_cast<std::int32_t>(map.width() * num / den);
  const std::int32_t used_height =
      static_cast<std::int32_t>(map.height() * num / den);
  const std::int32_t left = (INTERIOR_WIDTH - used_width) / 2;
  const std::int32_t top = (INTERIOR_HEIGHT - used_height) / 2;
  for (std::int32_t y = 0; y < used_height; ++y) {
    for (std::int32_t x = 0; x < used_width; ++x) {
      // The centre of cell x is x + 1/2; in map cells (2x + 1) den / (2 num).
      const auto mx = static_cast<std::int32_t>((2 * x + 1) * den / (2 * num));
      const auto my = static_cast<std::int32_t>((2 * y + 1) * den / (2 * num));
      if (map.is_wall(std::min(mx, map.width() - 1),
                      std::min(my, map.height() - 1))) {
        arena.set_wall(left + x + 1, top + y + 1, true);
      }
    }
  }
}

}  // namespace

maps::GridMap empty_arena() {
  maps::GridMap arena(ARENA_WIDTH, ARENA_HEIGHT);
  wall_the_ring(arena);
  return arena;
}

std::optional<Fit> parse_fit(std::string_view name) {
  if (name == "center") return Fit::center;
  if (name == "crop") return Fit::crop;
  if (name == "scale") return Fit::scale;
  return std::nullopt;
}

maps::GridMap fit_to_arena(const maps::GridMap& map, Fit fit) {
  maps::GridMap arena = empty_arena();
  if (map.width() == ARENA_WIDTH && map.height() == ARENA_HEIGHT) {
    place(map, -1, -1, arena);
    return arena;
  }
  if (map.width() == 0 || map.height() == 0) return arena;
  switch (fit) {
    case Fit::crop: place(map, 0, 0, arena); break;
    case Fit::center:
      // The middles meet, halves rounded down: an odd extra column is cut
      // on the right, an odd missing one left free on the left.
      place(map, INTERIOR_WIDTH / 2 - map.width() / 2,
            INTERIOR_HEIGHT / 2 - map.height() / 2, arena);
      break;
    case Fit::scale: scale(map, arena); break;
  }
  return arena;
}

std::vector<Cell> interior_walls(const maps::GridMap& arena) {
  std::vector<Cell> cells;
  for (std::int32_t x = 1; x <= INTERIOR_WIDTH; ++x) {
    for (std::int32_t y = 1; y <= INTERIOR_HEIGHT; ++y) {
      if (arena.is_wall(x, y)) cells.push_back({x, y});
    }
  }
  return cells;
}

}  // namespace maps
