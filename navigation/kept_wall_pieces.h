// Answers: the wall pieces a tick would number, from an earlier tick's.
// Invariant: walls as in the snapshot, every agent's id where its record is.
// Stale when a wall is drawn or erased, or an id sits where no record says.
//
// Pieces numbered in one tick serve later ticks while the walls stay as
// they were: a tick that numbers many wall cells keeps a snapshot of where
// the walls are, and when the account finds them worth keeping, the next
// tick's first use of pieces compares the grid with it and counts the
// agents' ids against their records (fed by nothing else: edits between
// ticks are seen there). When both agree the pieces serve again, their
// neighbour lists started afresh from the agents' cells.
#pragma once

#include <cstdint>

namespace handrail {

// Called at the start of every tick: true when the pieces numbered before
// may serve this tick, which the tick's first use of pieces checks.
bool kept_pieces_begin_tick(bool worth_keeping);

// True from a tick's start that may keep its pieces until its first use.
extern bool kept_pieces_check_pending;

// The first use of pieces in a tick that may keep them: true, with the
// kept numbering serving (its first label back in tick_first_label and the
// agents' cells listed), when the walls and agents' ids agree; false when
// the tick numbers afresh.
bool kept_pieces_serve();

// The numbering in use starts afresh: nothing is kept of it yet.
void forget_kept_pieces();

// Keeps a snapshot of the walls for the numbering in use once it has listed
// enough cells to be worth one.
void keep_pieces_if_worth(std::int32_t cells_listed);

}  // namespace handrail
