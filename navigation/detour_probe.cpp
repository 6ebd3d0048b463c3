// Detour probes, which stop early once their walker goes round in a circle
// and, for the agent whose reads are wanted, list what they read.
#include "navigation/detour_probe.h"

#include <cstdint>
#include <cstring>

#include "navigation/cell_numbers.h"
#include "navigation/line_of_sight.h"
#include "navigation/wall_following.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

ProbeReads reads{};
ProbeWalkEnd walk_ends[2];  // FOLLOW_LEFT's, FOLLOW_RIGHT's

// Which cells the current list holds already: the list's number, counted
// in a byte so that the table stays small beside the grids the walk reads.
std::uint8_t listed_in[ARENA_WIDTH * ARENA_HEIGHT];
std::uint8_t list_number = 0;

// Lists each cell a wall step reads, once, with its bit. Every cell is
// written at the list's end and counted only if it is new, so a cell read
// again costs no branch.
struct Lister {
  std::int32_t id;
  std::int32_t* cells;
  std::int32_t count;
  std::uint8_t number;
  bool whole;

  void read(std::int32_t cell, std::int32_t mark) {
    cells[count] = cell << 1 | (mark == id ? 1 : 0);
    count += listed_in[cell] != number ? 1 : 0;
    listed_in[cell] = number;
  }

  // Before each step: room for the step's reads. A list that runs over
  // is no list; it goes on from its start so as to stay in its room.
  void make_room() {
    if (count > MOST_PROBE_READS) [[unlikely]] {
      whole = false;
      count = 0;
    }
  }
};

// The walk, in versions for each side and for whether it lists its reads,
// so that neither the side nor the listing adds to the loop. The walker's
// cell is kept as its number x * 128 + y, which its step moves by adding.
template <bool LIST, std::int32_t TURN>
std::int32_t walk(std::int32_t x, std::int32_t y, std::int32_t heading,
                  std::int32_t goal_x, std::int32_t goal_y, std::int32_t id,
                  ProbeWalkEnd& end) {
  const std::int32_t goal_cell = cell_number(goal_x, goal_y);
  std::int32_t walker = cell_number(x, y);
  std::int32_t walker_heading = heading;
  std::int32_t count = 0;
  std::int32_t answer = NO_ROUTE;
  Lister lister{id, reads.step_reads, reads.step_read_count, list_number,
                reads.whole};
  constexpr std::int32_t side =
      TURN == wall_following_detail::CLOCKWISE ? 0 : 1;
  std::int32_t* const walk_cells = reads.walks[side];
  [[maybe_unused]] BlockingCellList blocking_cells{reads.blocking_cells,
                                                   reads.blocking_count};
  [[maybe_unused]] std::int32_t walked = 0;
  // A probe writes no grid, so its next step and every test depend only on
  // its state, cell and heading: a state seen again means that the walk
  // goes round a cycle of blocked states until the limit, and the answer is
  // NO_ROUTE at once. Each state is compared with the one after the second
  // step, which finds a cycle through it at most a step after its first
  // repeat (the first step, from a start diagonal to a corner, may come
  // onto the circuit with a heading the circuit never has there, the second
  // is on it), and with the one after step 4, 8, 16, ..., which finds any
  // other within about twice its length and start: two comparisons a step
  // instead of a table written every step.
  std::int32_t second_state = -1;
  std::int32_t kept_state = -1;
  std::int32_t next_kept_step = 4;
  for (; count < PROBE_LIMIT; ++count) {
    std::int32_t direction = 0;
    if constexpr (LIST) {
      lister.make_room();
      direction =
          wall_step_of_cell<TURN, true>(walker, walker_heading, id, lister);
    } else {
      direction = wall_step_of_cell<TURN, true>(walker, walker_heading, id);
    }
    if (direction == -1) break;
    const std::int32_t next =
        walker + wall_following_detail::CELL_STEP_TWICE[direction];
    if (!is_interior(column_of(next), row_of(next))) break;
    walker = next;
    walker_heading = direction;
    if constexpr (LIST) {
      walk_cells[count] = walker;
      walked = count + 1;
    }
    const std::int32_t blocking =
        line_blocking_cell_from_cell(walker, goal_cell, id);
    if (blocking < 0) {
      answer = count;
      break;
    }
    if constexpr (LIST) blocking_cells.add(blocking);
    const std::int32_t state = walker << 3 | walker_heading;
    if (state == second_state || state == kept_state) break;
    if (count == 1) second_state = state;
    if (count + 1 == next_kept_step) {
      kept_state = state;
      next_kept_step *= 2;
    }
  }
  if constexpr (LIST) {
    reads.step_read_count = lister.count;
    reads.whole = lister.whole;
    reads.blocking_count = blocking_cells.count;
    reads.walk_length[side] = walked;
  }
  end = ProbeWalkEnd{count == PROBE_LIMIT ? PROBE_LIMIT : count + 1, walker};
  return answer;
}

template <bool LIST>
std::int32_t walk_side(std::int32_t side, std::int32_t x, std::int32_t y,
                       std::int32_t heading, std::int32_t goal_x,
                       std::int32_t goal_y, std::int32_t id,
                       ProbeWalkEnd& end) {
  using wall_following_detail::CLOCKWISE;
  using wall_following_detail::COUNTER_CLOCKWISE;
  if (side == FOLLOW_LEFT) {
    return walk<LIST, CLOCKWISE>(x, y, heading, goal_x, goal_y, id, end);
  }
  return walk<LIST, COUNTER_CLOCKWISE>(x, y, heading, goal_x, goal_y, id, end);
}

}  // namespace

const ProbeReads& probe_reads() { return reads; }

void list_probe_reads(std::int32_t id, const ProbeReads& room) {
  reads = room;
  reads.id = id;
  reads.whole = true;
  reads.step_read_count = 0;
  reads.blocking_count = 0;
  reads.walk_length[0] = reads.walk_length[1] = 0;
  if (id == 0) return;
  if (list_number == UINT8_MAX) {  // numbering starts over
    std::memset(listed_in, 0, sizeof listed_in);
    list_number = 0;
  }
  ++list_number;
}

ProbeWalkEnd last_probe_walk(std::int32_t side) {
  return walk_ends[side == FOLLOW_LEFT ? 0 : 1];
}

std::int32_t probe_side(std::int32_t side, std::int32_t x, std::int32_t y,
                        std::int32_t heading, std::int32_t goal_x,
                        std::int32_t goal_y, std::int32_t id) {
  ProbeWalkEnd& end = walk_ends[side == FOLLOW_LEFT ? 0 : 1];
  if (id == reads.id) {
    return walk_side<true>(side, x, y, heading, goal_x, goal_y, id, end);
  }
  return walk_side<false>(side, x, y, heading, goal_x, goal_y, id, end);
}

}  // namespace handrail
