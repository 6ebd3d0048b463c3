// The shared marking: the account's choice between a fill and the search by
// pieces, and the kept group.
#include "navigation/shared_marking.h"

#include "navigation/cell_numbers.h"
#include "navigation/group_search.h"
#include "navigation/kept_group.h"
#include "navigation/mark_clearing.h"
#include "navigation/marking_account.h"
#include "navigation/obstacle_fill.h"
#include "navigation/wall_pieces.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {

void shared_marking_begin_step(bool new_tick) {
  if (!new_tick) return;
  const bool pieces_worth_keeping = marking_account_begin_tick();
  drop_kept_group();
  wall_pieces_begin_tick(pieces_worth_keeping);
}

void mark_obstacle_shared(std::int32_t x, std::int32_t y, std::int32_t id) {
  COUNT_WORK(markings, 1);
  const bool occupied = occupancy_grid[x][y] != 0;
  if (!count_marking_by_pieces(x, y, occupied, id)) {
    fill_obstacle(x, y, id);
    return;
  }
  const std::int32_t numbered_before = cells_numbered();
  bool found = false;
  if (occupied) {
    found = find_group_and_keep(x, y);
  } else {
    // The groups round a free start cell, which is marked with them, are
    // one group only when they are joined elsewhere: none is kept.
    found = find_groups_round_free_cell(x, y);
    drop_kept_group();
  }
  if (!found) {
    fill_obstacle(x, y, id);
    return;
  }
  write_group(id);
  if (!occupied) write_mark(cell_number(x, y), id);
  account_marking_by_pieces(cells_of_group_found(),
                            cells_numbered() - numbered_before);
}

}  // namespace handrail
