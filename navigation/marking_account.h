// The tick's cost account of the markings by pieces: whether a marking
// finds its group by pieces or fills it, and whether the tick's pieces are
// worth keeping for the next. It decides cost only, never a mark.
//
// Numbering a piece costs a little more than filling it, and pays only when
// the group is met again, as it is on layouts where agents crowd round one
// obstacle. Each marking counts the markings its group has had in the tick,
// its own included, from the mark on its start cell (a later marking that
// starts on one of its marks meets the same group once more). After a tick
// whose pieces saved more than they cost, groups go by pieces from their
// first marking; one marking later after each tick whose pieces cost more.
#pragma once

#include <cstdint>

namespace handrail {

// Called at the start of every tick: settles the last tick's account, and
// returns whether its markings by pieces wrote enough cells for its pieces
// to be worth keeping.
bool marking_account_begin_tick();

// Counts agent id's marking from (x, y), occupied or not, and returns
// whether it goes by pieces.
bool count_marking_by_pieces(std::int32_t x, std::int32_t y, bool occupied,
                             std::int32_t id);

// Enters a marking by pieces: the cells it wrote, the wall cells numbered
// for it.
void account_marking_by_pieces(std::int32_t cells_written,
                               std::int32_t cells_numbered);

}  // namespace handrail
