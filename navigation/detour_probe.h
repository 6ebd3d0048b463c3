// Detour probes: how far an agent would have to walk around the obstacle on
// one side before its straight line to the goal clears it.
#pragma once

#include <cstdint>

#include "navigation/cache_limits.h"

namespace handrail {

constexpr std::int32_t PROBE_LIMIT = 500;  // most wall steps of one probe
constexpr std::int32_t NO_ROUTE = 32767;   // probe found no way round

// What the probes of one agent read since list_probe_reads(id, ...), enough
// to tell later whether they would answer the same: every neighbour a wall
// step tried, from the first try to the move, and every cell that blocked
// a line test, once each, as cell number (x * 128 + y) << 1 | whether it
// held the id. That bit is all a probe reads there: its wall step tests a
// move cell for being free only when the cell before it in the turn, with
// which it shares an edge, holds the id, and the marked group is every
// occupied cell joined by edges to the cell the marking started from; so
// such a cell is free exactly when it does not hold the id.
struct ProbeReads {
  std::int32_t id;      // whose probes list; 0 when none do
  std::int32_t count;   // entries of cells
  bool whole;           // false once they read more than MOST_PROBE_READS
  std::int32_t* cells;  // room for MOST_PROBE_READS + PROBE_READS_A_STEP
};
// A step lists at most ten cells (eight tries, the move, the blocking
// cell); the room for a whole step is checked before it.
constexpr std::int32_t PROBE_READS_A_STEP = 10;
constexpr std::int32_t MOST_PROBE_READS = MOST_CELLS_A_PROBE_PAIR_LISTS;
const ProbeReads& probe_reads();

// The probes of id list what they read from now on, into cells, a fresh
// list (id 0: no probe lists).
void list_probe_reads(std::int32_t id, std::int32_t* cells);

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
