// Detour probes: how far an agent would have to walk around the obstacle on
// one side before its straight line to the goal clears it.
#pragma once

#include <cstdint>

#include "navigation/cache_limits.h"

namespace handrail {

constexpr std::int32_t PROBE_LIMIT = 500;  // most wall steps of one probe
constexpr std::int32_t NO_ROUTE = 32767;   // probe found no way round

// What the probes of one agent read since list_probe_reads(id, ...), enough
// to tell later whether they would answer the same, and the cells they
// walked, enough to answer again for another goal. Their wall steps read
// every neighbour they tried, from the first try to the move, and their
// line tests the cell that blocked each; both are listed as cell number
// (x * 128 + y) << 1 | whether it held the id. That bit is all a probe
// reads there: its wall step tests a move cell for being free only when
// the cell before it in the turn, with which it shares an edge, holds the
// id, and the marked group is every occupied cell joined by edges to the
// cell the marking started from; so such a cell is free exactly when it
// does not hold the id. A walk depends on the wall steps' reads only, so
// while they show the same, each probe walks the same cells, whatever the
// goal.
struct ProbeReads {
  std::int32_t id;  // whose probes list; 0 when none do
  bool whole;       // false once the wall steps read more than they hold
  // The wall steps' reads, once each: room for MOST_PROBE_READS +
  // PROBE_READS_A_STEP entries.
  std::int32_t step_read_count;
  std::int32_t* step_reads;
  // The cells that blocked line tests, each listed once for a run of
  // tests it blocked in a row: room for 2 * PROBE_LIMIT.
  std::int32_t blocking_count;
  std::int32_t* blocking_cells;
  // Each side's walk (FOLLOW_LEFT's, FOLLOW_RIGHT's): the cell it stood on
  // after each step, room for PROBE_LIMIT.
  std::int32_t walk_length[2];
  std::int32_t* walks[2];
};
// A wall step lists at most nine cells (eight tries and the move); the
// room for a whole step is checked before it.
constexpr std::int32_t PROBE_READS_A_STEP = 9;
constexpr std::int32_t MOST_PROBE_READS = MOST_CELLS_A_PROBE_PAIR_LISTS;
// The cells that blocked a probe's line tests, as ProbeReads lists them:
// each once for a run of tests it blocked in a row, since lines from cells
// along a wall mostly meet it at the same cell.
struct BlockingCellList {
  std::int32_t* cells;
  std::int32_t count;
  std::int32_t last = -1;

  void add(std::int32_t blocking) {
    if (blocking == last) return;
    cells[count++] = blocking << 1 | 1;
    last = blocking;
  }
};
const ProbeReads& probe_reads();

// The probes of id list what they read from now on, into the room reads
// gives (its counts are ignored); id 0: no probe lists.
void list_probe_reads(std::int32_t id, const ProbeReads& room);

// How the last probe of a side ended: the wall steps it tried, the last of
// which may have failed, and the cell it stood on at the end. A probe that
// came back to a state it had stops there, on that state's cell.
struct ProbeWalkEnd {
  std::int32_t steps;
  std::int32_t cell;  // cell number
};
ProbeWalkEnd last_probe_walk(std::int32_t side);

// Walks a probe from (x, y) with heading by the wall step of side
// (FOLLOW_LEFT or FOLLOW_RIGHT) around the obstacle marked with id. Returns
// the number of steps taken before the step whose cell sees the goal clear
// (0 to PROBE_LIMIT - 1), or NO_ROUTE when a step fails, leaves the interior
// or PROBE_LIMIT steps see no clear line. Writes neither grid nor any agent.
std::int32_t probe_side(std::int32_t side, std::int32_t x, std::int32_t y,
                        std::int32_t heading, std::int32_t goal_x,
                        std::int32_t goal_y, std::int32_t id);

}  // namespace handrail
