// The tick's cost account.
#include "navigation/marking_account.h"

#include "navigation/cache_limits.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

// How many markings of this tick each agent's marking made of its group,
// its own included, with the tick they count in.
struct GroupMarkings {
  std::int32_t tick;
  std::int32_t count;
};
std::int32_t tick_number = 0;
GroupMarkings group_markings[AGENT_COUNT + 1];

std::int32_t marking_by_pieces = FIRST_MARKING_BY_PIECES;
std::int32_t savings = 0;         // quarters of a filled cell
std::int32_t ticks_of_fills = 0;  // since none went by pieces
std::int32_t cells_written_by_pieces = 0;

// The mark on an occupied side neighbour of the free cell (x, y), which
// tells a marking from it whether it meets a group met before; 0 when
// none is occupied.
std::int32_t mark_beside_free_cell(std::int32_t x, std::int32_t y) {
  for (const DirectionStep& side : SIDE_STEPS) {
    if (occupancy_grid[x + side.dx][y + side.dy] != 0) {
      return mark_grid[x + side.dx][y + side.dy];
    }
  }
  return 0;
}

}  // namespace

bool marking_account_begin_tick() {
  const bool worth_keeping =
      cells_written_by_pieces >= CELLS_WRITTEN_WORTH_KEEPING_PIECES;
  cells_written_by_pieces = 0;
  if (savings > 0) {
    marking_by_pieces = worth_keeping ? FIRST_MARKING_BY_PIECES
                                      : FIRST_MARKING_BY_PIECES_NUMBERED_AFRESH;
  } else if (savings < 0) {
    marking_by_pieces = marking_by_pieces < LAST_MARKING_BY_PIECES
                            ? marking_by_pieces + 1
                            : NO_MARKING_BY_PIECES;
    ticks_of_fills = 0;
  } else if (marking_by_pieces == NO_MARKING_BY_PIECES &&
             ++ticks_of_fills == TICKS_OF_FILLS_BEFORE_PIECES_AGAIN) {
    marking_by_pieces = LAST_MARKING_BY_PIECES;
  }
  savings = 0;
  if (++tick_number == INT32_MAX) {  // numbering starts over
    for (GroupMarkings& markings : group_markings) markings.tick = 0;
    tick_number = 1;
  }
  return worth_keeping;
}

bool count_marking_by_pieces(std::int32_t x, std::int32_t y, bool occupied,
                             std::int32_t id) {
  const std::int32_t met_last_by =
      occupied ? mark_grid[x][y] : mark_beside_free_cell(x, y);
  const bool met_before = met_last_by != 0;
  const bool counted = met_before && met_last_by <= AGENT_COUNT &&
                       group_markings[met_last_by].tick == tick_number;
  const std::int32_t markings = counted ? group_markings[met_last_by].count + 1
                                : met_before ? 2
                                             : 1;
  group_markings[id] = GroupMarkings{tick_number, markings};
  return markings >= marking_by_pieces;
}

void account_marking_by_pieces(std::int32_t cells_written,
                               std::int32_t cells_numbered,
                               std::int32_t cells_searched) {
  savings += QUARTERS_SAVED_PER_CELL_WRITTEN * cells_written -
             QUARTERS_COST_PER_CELL_NUMBERED * cells_numbered -
             QUARTERS_COST_PER_CELL_SEARCHED * cells_searched;
  cells_written_by_pieces += cells_written;
}

}  // namespace handrail
