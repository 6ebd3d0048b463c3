// The maze generators. Each draws from its own generator seeded from the
// request, so a seed gives the same world on every machine.
#include "tools/maps/generators.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "tools/maps/arena.h"

namespace maps {
namespace {

// splitmix64: small, fast, and the same everywhere (the standard library's
// distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0..n-1; n >= 1.
  std::int32_t below(std::int32_t n) {
    return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(n));
  }
  std::int32_t between(std::int32_t low, std::int32_t high) {
    return low + below(high - low + 1);
  }

 private:
  std::uint64_t state_;
};

maps::GridMap walled_arena() {
  maps::GridMap arena(ARENA_WIDTH, ARENA_HEIGHT);
  for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
    for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) arena.set_wall(x, y, true);
  }
  return arena;
}

void fill(maps::GridMap& arena, std::int32_t x0, std::int32_t y0,
          std::int32_t x1, std::int32_t y1, bool wall) {
  for (std::int32_t y = std::max(y0, 1); y <= std::min(y1, INTERIOR_HEIGHT);
       ++y) {
    for (std::int32_t x = std::max(x0, 1); x <= std::min(x1, INTERIOR_WIDTH);
         ++x) {
      arena.set_wall(x, y, wall);
    }
  }
}

// Mazes on a lattice: cells corridor wide with one wall cell between
// neighbours, the lattice centred in the interior. Lattice cell (i, j)
// covers arena cells x0(i) .. x0(i) + corridor - 1, likewise down.
struct Lattice {
  std::int32_t corridor;
  std::int32_t pitch;  // corridor + 1
  std::int32_t columns;
  std::int32_t rows;
  std::int32_t left;  // arena x of cell column 0
  std::int32_t top;

  explicit Lattice(std::int32_t width)
      : corridor(width),
        pitch(width + 1),
        columns((INTERIOR_WIDTH - width) / pitch + 1),
        rows((INTERIOR_HEIGHT - width) / pitch + 1),
        left(1 + (INTERIOR_WIDTH - (columns * pitch - 1)) / 2),
        top(1 + (INTERIOR_HEIGHT - (rows * pitch - 1)) / 2) {}

  std::int32_t x0(std::int32_t i) const { return left + i * pitch; }
  std::int32_t y0(std::int32_t j) const { return top + j * pitch; }

  void carve_cell(maps::GridMap& arena, std::int32_t i, std::int32_t j) const {
    fill(arena, x0(i), y0(j), x0(i) + corridor - 1, y0(j) + corridor - 1,
         false);
  }
  // Opens the wall between (i, j) and its neighbour to the east or south.
  void carve_east(maps::GridMap& arena, std::int32_t i, std::int32_t j) const {
    const std::int32_t x = x0(i) + corridor;
    fill(arena, x, y0(j), x, y0(j) + corridor - 1, false);
  }
  void carve_south(maps::GridMap& arena, std::int32_t i, std::int32_t j) const {
    const std::int32_t y = y0(j) + corridor;
    fill(arena, x0(i), y, x0(i) + corridor - 1, y, false);
  }
};

// Randomised depth-first search: from a random cell, always on to a random
// unvisited neighbour, back up when there is none.
maps::GridMap perfect_maze(const Lattice& lattice, Random& random) {
  maps::GridMap arena = walled_arena();
  std::vector<std::uint8_t> visited(
      static_cast<std::size_t>(lattice.columns * lattice.rows), 0);
  auto seen = [&](std::int32_t i, std::int32_t j) -> std::uint8_t& {
    return visited[static_cast<std::size_t>(j * lattice.columns + i)];
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> stack;
  // One draw a statement: the order of a call's arguments is the
  // compiler's to choose, and the world must not depend on it.
  const std::int32_t first_i = random.below(lattice.columns);
  const std::int32_t first_j = random.below(lattice.rows);
  stack.emplace_back(first_i, first_j);
  seen(stack.back().first, stack.back().second) = 1;
  lattice.carve_cell(arena, stack.back().first, stack.back().second);
  constexpr std::array<std::pair<std::int32_t, std::int32_t>, 4> STEPS = {
      {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  while (!stack.empty()) {
    const auto [i, j] = stack.back();
    std::array<std::pair<std::int32_t, std::int32_t>, 4> open{};
    std::int32_t count = 0;
    for (const auto& [di, dj] : STEPS) {
      const std::int32_t ni = i + di;
      const std::int32_t nj = j + dj;
      if (ni >= 0 && nj >= 0 && ni < lattice.columns && nj < lattice.rows &&
          !seen(ni, nj)) {
        open[static_cast<std::size_t>(count++)] = {ni, nj};
      }
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const auto [ni, nj] = open[static_cast<std::size_t>(random.below(count))];
    seen(ni, nj) = 1;
    lattice.carve_cell(arena, ni, nj);
    if (ni != i) {
      lattice.carve_east(arena, std::min(i, ni), j);
    } else {
      lattice.carve_south(arena, i, std::min(j, nj));
    }
    stack.emplace_back(ni, nj);
  }
  return arena;
}

// Recursive division: the lattice open, then each chamber cut in two by a
// wall along a lattice line with one gap, until every chamber is one
// lattice cell wide.
struct Chamber {
  std::int32_t i;
  std::int32_t j;
  std::int32_t columns;
  std::int32_t rows;
};

maps::GridMap division_maze(const Lattice& lattice, Random& random) {
  maps::GridMap arena = walled_arena();
  fill(arena, lattice.x0(0), lattice.y0(0), lattice.x0(lattice.columns) - 2,
       lattice.y0(lattice.rows) - 2, false);
  std::vector<Chamber> chambers{{0, 0, lattice.columns, lattice.rows}};
  while (!chambers.empty()) {
    const Chamber c = chambers.back();
    chambers.pop_back();
    if (c.columns < 2 && c.rows < 2) continue;
    const bool across = c.columns < c.rows ||
                        (c.columns == c.rows && random.below(2) == 0) ||
                        c.columns < 2;
    if (across) {
      const std::int32_t k = random.between(1, c.rows - 1);
      const std::int32_t y = lattice.y0(c.j + k) - 1;
      fill(arena, lattice.x0(c.i) - 1, y, lattice.x0(c.i + c.columns) - 1, y,
           true);
      const std::int32_t gap = c.i + random.below(c.columns);
      fill(arena, lattice.x0(gap), y, lattice.x0(gap) + lattice.corridor - 1, y,
           false);
      chambers.push_back({c.i, c.j, c.columns, k});
      chambers.push_back({c.i, c.j + k, c.columns, c.rows - k});
    } else {
      const std::int32_t k = random.between(1, c.columns - 1);
      const std::int32_t x = lattice.x0(c.i + k) - 1;
      fill(arena, x, lattice.y0(c.j) - 1, x, lattice.y0(c.j + c.rows) - 1,
           true);
      const std::int32_t gap = c.j + random.below(c.rows);
      fill(arena, x, lattice.y0(gap), x, lattice.y0(gap) + lattice.corridor - 1,
           false);
      chambers.push_back({c.i, c.j, k, c.rows});
      chambers.push_back({c.i + k, c.j, c.columns - k, c.rows});
    }
  }
  return arena;
}

// Wall lines across the whole interior at assorted spacings: 0 and the far
// ring included, so consecutive entries bound a band of rooms.
std::vector<std::int32_t> cuts(std::int32_t ring, Random& random) {
  constexpr std::int32_t SMALLEST = 10;  // cells between walls
  constexpr std::int32_t LARGEST = 24;
  std::vector<std::int32_t> at{0};
  while (true) {
    const std::int32_t next = at.back() + 1 + random.between(SMALLEST, LARGEST);
    if (next > ring - 1 - SMALLEST) break;
    at.push_back(next);
  }
  at.push_back(ring);
  return at;
}

// A door of up to corridor cells somewhere along a wall segment of cells
// from..to (inclusive), never at its ends.
std::pair<std::int32_t, std::int32_t> door(std::int32_t from, std::int32_t to,
                                           std::int32_t corridor,
                                           Random& random) {
  const std::int32_t length = to - from + 1;
  const std::int32_t width = std::min(corridor, std::max(1, length - 2));
  const std::int32_t start =
      from + 1 + random.below(std::max(1, length - width - 1));
  return {start, std::min(to, start + width - 1)};
}

maps::GridMap rooms(std::int32_t corridor, Random& random) {
  maps::GridMap arena = empty_arena();
  const std::vector<std::int32_t> xs = cuts(ARENA_WIDTH - 1, random);
  const std::vector<std::int32_t> ys = cuts(ARENA_HEIGHT - 1, random);
  for (std::size_t k = 1; k + 1 < xs.size(); ++k) {
    fill(arena, xs[k], 1, xs[k], INTERIOR_HEIGHT, true);
  }
  for (std::size_t k = 1; k + 1 < ys.size(); ++k) {
    fill(arena, 1, ys[k], INTERIOR_WIDTH, ys[k], true);
  }
  const auto columns = static_cast<std::int32_t>(xs.size() - 1);
  const auto rows = static_cast<std::int32_t>(ys.size() - 1);
  // Rooms joined along a random spanning tree, so that every room is
  // reached; a quarter of the other walls between rooms get a door too.
  std::vector<std::uint8_t> joined(static_cast<std::size_t>(columns * rows), 0);
  const std::int32_t first_i = random.below(columns);
  const std::int32_t first_j = random.below(rows);
  std::vector<std::pair<std::int32_t, std::int32_t>> stack{{first_i, first_j}};
  joined[static_cast<std::size_t>(stack[0].second * columns + stack[0].first)] =
      1;
  auto open = [&](std::int32_t i, std::int32_t j, std::int32_t ni,
                  std::int32_t nj) {
    const auto ui = static_cast<std::size_t>(std::max(i, ni));
    const auto uj = static_cast<std::size_t>(std::max(j, nj));
    if (ni != i) {  // the wall at xs[ui] between the rooms of row j
      const auto [a, b] =
          door(ys[static_cast<std::size_t>(j)] + 1,
               ys[static_cast<std::size_t>(j) + 1] - 1, corridor, random);
      fill(arena, xs[ui], a, xs[ui], b, false);
    } else {
      const auto [a, b] =
          door(xs[static_cast<std::size_t>(i)] + 1,
               xs[static_cast<std::size_t>(i) + 1] - 1, corridor, random);
      fill(arena, a, ys[uj], b, ys[uj], false);
    }
  };
  constexpr std::array<std::pair<std::int32_t, std::int32_t>, 4> STEPS = {
      {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  while (!stack.empty()) {
    const auto [i, j] = stack.back();
    std::vector<std::pair<std::int32_t, std::int32_t>> next;
    for (const auto& [di, dj] : STEPS) {
      const std::int32_t ni = i + di;
      const std::int32_t nj = j + dj;
      if (ni >= 0 && nj >= 0 && ni < columns && nj < rows &&
          !joined[static_cast<std::size_t>(nj * columns + ni)]) {
        next.emplace_back(ni, nj);
      }
    }
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    const auto [ni, nj] = next[static_cast<std::size_t>(
        random.below(static_cast<std::int32_t>(next.size())))];
    joined[static_cast<std::size_t>(nj * columns + ni)] = 1;
    open(i, j, ni, nj);
    stack.emplace_back(ni, nj);
  }
  for (std::int32_t j = 0; j < rows; ++j) {
    for (std::int32_t i = 0; i < columns; ++i) {
      if (i + 1 < columns && random.below(4) == 0) open(i, j, i + 1, j);
      if (j + 1 < rows && random.below(4) == 0) open(i, j, i, j + 1);
    }
  }
  return arena;
}

// One wall winding inward, each arm corridor + 1 cells inside the one before
// it: a single corridor from the top-left corner to the middle. The seed
// picks one of its four mirror images.
maps::GridMap spiral(std::int32_t corridor, Random& random) {
  maps::GridMap arena = empty_arena();
  const std::int32_t pitch = corridor + 1;
  std::int32_t top = 1 + corridor;
  std::int32_t right = INTERIOR_WIDTH - corridor;
  std::int32_t bottom = INTERIOR_HEIGHT - corridor;
  std::int32_t left = 1 + corridor;
  std::int32_t x = 1;
  std::int32_t y = top;
  for (std::int32_t arm = 0;; ++arm) {
    const std::int32_t heading = arm % 4;  // east, south, west, north
    if (arm >= 3) {
      switch (heading) {
        case 0: right -= pitch; break;
        case 1: bottom -= pitch; break;
        case 2: left += pitch; break;
        default: top += pitch; break;
      }
    }
    const std::int32_t to = heading == 0   ? right
                            : heading == 1 ? bottom
                            : heading == 2 ? left
                                           : top;
    const std::int32_t from = heading % 2 == 0 ? x : y;
    if ((heading < 2 && to <= from) || (heading >= 2 && to >= from)) break;
    if (heading % 2 == 0) {
      fill(arena, std::min(from, to), y, std::max(from, to), y, true);
      x = to;
    } else {
      fill(arena, x, std::min(from, to), x, std::max(from, to), true);
      y = to;
    }
  }
  const std::int32_t mirror = random.below(4);
  if (mirror == 0) return arena;
  maps::GridMap turned = empty_arena();
  for (std::int32_t y2 = 1; y2 <= INTERIOR_HEIGHT; ++y2) {
    for (std::int32_t x2 = 1; x2 <= INTERIOR_WIDTH; ++x2) {
      const std::int32_t sx = (mirror & 1) != 0 ? ARENA_WIDTH - 1 - x2 : x2;
      const std::int32_t sy = (mirror & 2) != 0 ? ARENA_HEIGHT - 1 - y2 : y2;
      turned.set_wall(x2, y2, arena.is_wall(sx, sy));
    }
  }
  return turned;
}

maps::GridMap blocks(std::int32_t corridor, std::int32_t density_percent,
                     Random& random) {
  maps::GridMap arena = empty_arena();
  const std::int32_t wanted =
      INTERIOR_WIDTH * INTERIOR_HEIGHT * density_percent / 100;
  const std::int32_t ring = arena.wall_count();
  while (arena.wall_count() - ring < wanted) {
    const std::int32_t side = random.between(1, corridor + 2);
    const std::int32_t x = random.between(1, INTERIOR_WIDTH - side + 1);
    const std::int32_t y = random.between(1, INTERIOR_HEIGHT - side + 1);
    fill(arena, x, y, x + side - 1, y + side - 1, true);
  }
  return arena;
}

constexpr std::array<std::pair<std::string_view, MazeKind>, 5> KINDS = {{
    {"division", MazeKind::division},
    {"perfect", MazeKind::perfect},
    {"rooms", MazeKind::rooms},
    {"spiral", MazeKind::spiral},
    {"blocks", MazeKind::blocks},
}};

}  // namespace

std::optional<MazeKind> parse_maze_kind(std::string_view name) {
  for (const auto& [word, kind] : KINDS) {
    if (word == name) return kind;
  }
  return std::nullopt;
}

std::string_view maze_kind_name(MazeKind kind) {
  for (const auto& [word, k] : KINDS) {
    if (k == kind) return word;
  }
  return "?";
}

std::string_view maze_kind_names() {
  return "division|perfect|rooms|spiral|blocks";
}

maps::GridMap generate_maze(const MazeRequest& request) {
  const std::int32_t corridor =
      std::clamp(request.corridor, std::int32_t{1}, MAX_CORRIDOR);
  Random random(request.seed);
  switch (request.kind) {
    case MazeKind::division: return division_maze(Lattice(corridor), random);
    case MazeKind::perfect: return perfect_maze(Lattice(corridor), random);
    case MazeKind::rooms: return rooms(corridor, random);
    case MazeKind::spiral: return spiral(corridor, random);
    case MazeKind::blocks:
      return blocks(corridor, std::clamp(request.density_percent, 1, 90),
                    random);
  }
  return empty_arena();
}

}  // namespace maps
