// Every threshold and size limit of the navigation's caches, each named for
// its job, with the reason for its value. The rules' own constants
// (PROBE_LIMIT, NO_ROUTE) stay with the rules in detour_probe.h.
#pragma once

#include <cstdint>

#include "navigation/cell_numbers.h"
#include "shell/world_state.h"

namespace handrail {

// --- Wall pieces (wall_pieces.h, kept_wall_pieces.h) ---

// Every wall is interior and in one piece: a tick numbers at most this many.
constexpr std::int32_t MOST_PIECES = INTERIOR_CELLS;

// Entries of the pieces' neighbour lists a tick: an agent's cell is listed
// once for each wall beside it when the piece is numbered, and again when an
// agent takes it, a few hundred a tick. Grids holding far more agents' ids
// than that fill the lists, and the tick fills its markings instead.
constexpr std::int32_t MOST_LISTED_NEIGHBOURS = 8192;

// A piece is written down its column runs instead of cell by cell from its
// list when its box holds at most this many cells for each of its cells...
constexpr std::int32_t MOST_BOX_CELLS_PER_CELL_FOR_RUNS = 4;
// ...and its runs hold at least this many cells on average: a solid
// obstacle is a few runs a column, and a shorter run costs more to start
// than its cells cost from the list.
constexpr std::int32_t SHORTEST_MEAN_RUN = 4;

// A tick whose numbering has listed this many wall cells takes a snapshot
// of the walls, so that a later tick can keep its pieces: below it the
// snapshot (a copy of the grid) costs more than numbering them again.
constexpr std::int32_t CELLS_NUMBERED_WORTH_A_SNAPSHOT = 2048;

// A tick whose markings by pieces wrote this many cells keeps its pieces for
// the next, if the walls stay: the next tick's check of the walls against
// the snapshot costs about as much as writing 16,000 cells, which a tick of
// a few small markings would not win back.
constexpr std::int32_t CELLS_WRITTEN_WORTH_KEEPING_PIECES = 16384;

// --- The search by pieces and the kept group (group_search.h, kept_group.h)

// Cells taken since the kept group's last use that it waits to join: a few
// for each agent's step; more drop the group.
constexpr std::int32_t MOST_TAKEN_CELLS_WAITING = 4 * AGENT_COUNT;

// The group's cell list: its first cells, and one more for each cell that
// joined later (a cell that leaves stays listed). Reports of cells taken
// again without end could run it over; the group is dropped then.
constexpr std::int32_t MOST_GROUP_CELLS_LISTED =
    INTERIOR_CELLS + MOST_TAKEN_CELLS_WAITING;

// --- The tick's cost account (marking_account.h) ---

// The marking of a group in a tick from which on it is found by pieces
// rather than filled: from the first after a tick whose pieces saved more
// than they cost, one later after each tick whose pieces cost more, up to
// the eighth, so that where groups are met once a tick they are filled.
// After a tick whose pieces cost more from the eighth marking on, none goes
// by pieces (where one-cell pieces touching at corners are joined by
// agents, searching costs more than filling however often a group is met)
// until, so many ticks later, a tick tries the eighth again.
constexpr std::int32_t FIRST_MARKING_BY_PIECES = 1;
// Where the last tick's pieces are not kept, a group's first marking would
// number them afresh, which pays only if the group is met again; one met
// once a tick (a world coming to rest) is then filled, as a fill costs
// four quarters a cell against the numbering's five and the write's one.
constexpr std::int32_t FIRST_MARKING_BY_PIECES_NUMBERED_AFRESH = 2;
constexpr std::int32_t LAST_MARKING_BY_PIECES = 8;
constexpr std::int32_t NO_MARKING_BY_PIECES = AGENT_COUNT + 1;
constexpr std::int32_t TICKS_OF_FILLS_BEFORE_PIECES_AGAIN = 16;

// The account is kept in quarters of a filled cell: a cell written from a
// piece saves a fill's four quarters less the one its write costs, and a
// cell numbered into a piece costs about five (measured by the work model).
constexpr std::int32_t QUARTERS_SAVED_PER_CELL_WRITTEN = 3;
constexpr std::int32_t QUARTERS_COST_PER_CELL_NUMBERED = 5;
// A cell or listed neighbour the search by pieces looks at costs about as
// much as a filled cell: where one-cell pieces touch only at corners and
// agents join them, a search looks at three cells for each it writes, and
// filling is cheaper.
constexpr std::int32_t QUARTERS_COST_PER_CELL_SEARCHED = 4;

// --- Probe memory (probe_memory.h) ---

// Cells a pair of probes may list as read: an agent's share of the grid.
// Pairs that read more keep no list (two 500-step probes read about 1,500).
constexpr std::int32_t MOST_CELLS_A_PROBE_PAIR_LISTS = 4096;

// An agent whose lists keep failing makes none for its next 1, 3, 7, ...
// pairs, up to 2^6 - 1 = 63: making a list costs about half the probes it
// may spare, and where agents walk along the obstacle most lists fail.
constexpr std::int32_t MOST_FAILED_LISTS_COUNTED = 6;

// A list is compared this many entries at a time without a branch inside:
// a difference is rare, and a branch an entry costs more than the few
// entries read past it.
constexpr std::int32_t LIST_ENTRIES_COMPARED_TOGETHER = 16;

}  // namespace handrail
