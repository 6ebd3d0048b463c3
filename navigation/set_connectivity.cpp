// Set connectivity: the ring of neighbours first, then searches.
#include "navigation/set_connectivity.h"

#include "navigation/cell_numbers.h"
#include "navigation/work_counts.h"

namespace handrail {
namespace {

constexpr DirectionStep SIDES[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

struct Cell {
  std::int32_t x;
  std::int32_t y;
};

// The searches that tell whether a removal splits the set: one from a side
// neighbour on each run of members round the removed cell, through members
// other than it, a cell of each in turn. Two that meet are one part; a
// part whose searches all run out before it meets another is cut off, and
// its searches have then visited every cell of it. Once one part is left
// running, that part is what remains of the set. The searches visit
// together at most MOST_SEARCHED cells, about twice the cells cut off (and
// a batch), so a split or a long way round costs that much at most.
constexpr std::int32_t MOST_SEARCHES = 4;  // runs round one cell
constexpr std::int32_t MOST_SEARCHED = MOST_CUT_OFF;
constexpr std::int32_t SEARCH_BATCH = 8;
std::int32_t searched_stamp[ARENA_WIDTH][ARENA_HEIGHT];  // check * 8 + search
std::int32_t check_number = 0;
std::int32_t last_searched = 0;
std::int32_t search_queue[MOST_SEARCHES][MOST_SEARCHED];

std::int32_t searches_cut_off(const StampGrid& stamps, std::int32_t stamp,
                              std::int32_t x, std::int32_t y,
                              const Cell* starts, std::int32_t searches,
                              std::int32_t most_searched,
                              std::int32_t (&cut_off)[MOST_CUT_OFF]) {
  if (++check_number == INT32_MAX / 8) {  // numbering starts over
    clear_grid(searched_stamp);
    check_number = 1;
  }
  const std::int32_t base = check_number * 8;
  searched_stamp[x][y] = base + MOST_SEARCHES;  // the removed cell
  std::int32_t part[MOST_SEARCHES];  // the lowest search each has met
  bool part_cut_off[MOST_SEARCHES] = {};
  std::int32_t head[MOST_SEARCHES] = {};
  std::int32_t tail[MOST_SEARCHES] = {};
  for (std::int32_t i = 0; i < searches; ++i) {
    part[i] = i;
    searched_stamp[starts[i].x][starts[i].y] = base + i;
    search_queue[i][tail[i]++] = cell_number(starts[i].x, starts[i].y);
  }
  std::int32_t parts_running = searches;
  std::int32_t searched = searches;
  while (parts_running > 1) {
    for (std::int32_t i = 0; i < searches && parts_running > 1; ++i) {
      if (part_cut_off[part[i]]) continue;
      if (head[i] == tail[i]) {
        // Run out: cut off unless a search of the same part still runs.
        bool part_runs = false;
        for (std::int32_t j = 0; j < searches; ++j) {
          part_runs = part_runs || (part[j] == part[i] && head[j] < tail[j]);
        }
        if (!part_runs) {
          part_cut_off[part[i]] = true;
          --parts_running;
        }
        continue;
      }
      // A few cells in a row from one search, which costs less than
      // turning to the next after every cell.
      std::int32_t* const queue = search_queue[i];
      const std::int32_t batch_end =
          head[i] + SEARCH_BATCH < tail[i] ? head[i] + SEARCH_BATCH : tail[i];
      while (head[i] < batch_end && parts_running > 1) {
        const std::int32_t cell = queue[head[i]++];
        COUNT_WORK(connectivity_cells, 1);
        const std::int32_t cx = column_of(cell);
        const std::int32_t cy = row_of(cell);
        for (const DirectionStep& side : SIDES) {
          const std::int32_t nx = cx + side.dx;
          const std::int32_t ny = cy + side.dy;
          if (stamps[nx][ny] != stamp) continue;
          const std::int32_t search = searched_stamp[nx][ny] - base;
          if (search == MOST_SEARCHES) continue;  // the removed cell
          if (search >= 0 && search < MOST_SEARCHES) {
            const std::int32_t met = part[search];
            if (met == part[i]) continue;
            const std::int32_t absorbed = met > part[i] ? met : part[i];
            const std::int32_t kept = met > part[i] ? part[i] : met;
            for (std::int32_t j = 0; j < searches; ++j) {
              if (part[j] == absorbed) part[j] = kept;
            }
            --parts_running;
            continue;
          }
          if (++searched > most_searched || tail[i] == MOST_SEARCHED) {
            last_searched = searched;
            return CUT_OFF_UNKNOWN;  // too far round to be worth it
          }
          searched_stamp[nx][ny] = base + i;
          queue[tail[i]++] = cell_number(nx, ny);
        }
      }
    }
  }
  last_searched = searched;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < searches; ++i) {
    if (!part_cut_off[part[i]]) continue;
    for (std::int32_t k = 0; k < tail[i]; ++k)
      cut_off[count++] = search_queue[i][k];
  }
  return count;
}

}  // namespace

// The side neighbours of (x, y) in the set that lie on one unbroken run of
// members round the ring of its eight neighbours are joined by that run;
// with more than one such run, searches through the set must join them.
std::int32_t members_cut_off_without(const StampGrid& stamps,
                                     std::int32_t stamp, std::int32_t x,
                                     std::int32_t y, std::int32_t most_searched,
                                     std::int32_t (&cut_off)[MOST_CUT_OFF]) {
  COUNT_WORK(connectivity_cells, 1);
  last_searched = 0;
  std::int32_t ring = 0;  // bit d: the neighbour in direction code d
  for (std::int32_t d = 0; d < 8; ++d) {
    if (stamps[x + DIRECTION_STEP[d].dx][y + DIRECTION_STEP[d].dy] == stamp) {
      ring |= 1 << d;
    }
  }
  if (ring == 0xFF) return 0;
  std::int32_t start = 0;  // a non-member, so every run ends before wrapping
  while ((ring & (1 << start)) != 0) ++start;
  Cell starts[MOST_SEARCHES];
  std::int32_t runs_with_side = 0;
  bool run_has_side = false;
  for (std::int32_t i = 1; i <= 8; ++i) {
    const std::int32_t d = (start + i) % 8;
    if ((ring & (1 << d)) == 0) {
      run_has_side = false;
      continue;
    }
    if (d % 2 == 0 && !run_has_side) {  // even codes are sides
      run_has_side = true;
      starts[runs_with_side++] =
          Cell{x + DIRECTION_STEP[d].dx, y + DIRECTION_STEP[d].dy};
    }
  }
  if (runs_with_side <= 1) return 0;  // a connected set: at least one
  return searches_cut_off(
      stamps, stamp, x, y, starts, runs_with_side,
      most_searched < MOST_SEARCHED ? most_searched : MOST_SEARCHED, cut_off);
}

std::int32_t cells_last_searched() { return last_searched; }

}  // namespace handrail
