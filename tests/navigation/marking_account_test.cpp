// The tick's account: from which marking of a group a tick goes by pieces,
// after ticks whose pieces saved more than they cost, cost more, or were
// not tried.
#include "navigation/marking_account.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/arena_builders.h"
#include "navigation/cache_limits.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

constexpr std::int32_t X = 10;
constexpr std::int32_t Y = 10;

// A new tick in which agents 1, 2, ... mark one group in turn, each
// starting on the last one's mark: the first marking that goes by pieces
// (0: none of the 100).
std::int32_t first_marking_by_pieces() {
  marking_account_begin_tick();
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    mark_grid[X][Y] = id - 1;
    if (count_marking_by_pieces(X, Y, true, id)) return id;
  }
  return 0;
}

// A marking by pieces that cost more than it saved: a search that looked
// at three cells for each it wrote (its writes alone would have paid).
void losing_marking() { account_marking_by_pieces(100, 0, 300); }
// One that saved more: a crowd's big piece written again, enough for the
// tick's pieces to be kept for the next...
void saving_marking() {
  account_marking_by_pieces(CELLS_WRITTEN_WORTH_KEEPING_PIECES, 0, 10);
}
// ...and a small one, after which the next tick numbers its pieces afresh.
void small_saving_marking() { account_marking_by_pieces(1000, 0, 10); }

class MarkingAccount : public testing::Test {
 protected:
  void SetUp() override {
    arena::clear_world();
    occupancy_grid[X][Y] = WALL_CELL;
    // Whatever earlier tests left: a saving tick starts it from the first.
    first_marking_by_pieces();
    saving_marking();
  }
};

// After a saving tick whose pieces are kept, from the first marking; after
// one whose pieces the next numbers afresh, from the second, so that a
// group met once is filled.
TEST_F(MarkingAccount, SavingTicksGoByPiecesFromTheFirstMarking) {
  EXPECT_EQ(first_marking_by_pieces(), FIRST_MARKING_BY_PIECES);
  saving_marking();
  EXPECT_EQ(first_marking_by_pieces(), FIRST_MARKING_BY_PIECES);
  small_saving_marking();
  EXPECT_EQ(first_marking_by_pieces(), FIRST_MARKING_BY_PIECES_NUMBERED_AFRESH);
  saving_marking();
  EXPECT_EQ(first_marking_by_pieces(), FIRST_MARKING_BY_PIECES);
}

// One marking later after each losing tick, up to the eighth; a loss there
// and no marking goes by pieces however often its group is met, until a
// tick tries the eighth again; a saving tick starts from the first.
TEST_F(MarkingAccount, LosingTicksGoByPiecesLaterThenNotAtAll) {
  std::vector<std::int32_t> firsts;
  for (std::int32_t tick = 0; tick < LAST_MARKING_BY_PIECES; ++tick) {
    firsts.push_back(first_marking_by_pieces());
    losing_marking();
  }
  const std::vector<std::int32_t> expected = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(firsts, expected);
  std::int32_t ticks_of_fills = 0;
  std::int32_t first = 0;
  while ((first = first_marking_by_pieces()) == 0 && ticks_of_fills < 100) {
    ++ticks_of_fills;
  }
  EXPECT_EQ(ticks_of_fills, TICKS_OF_FILLS_BEFORE_PIECES_AGAIN);
  EXPECT_EQ(first, LAST_MARKING_BY_PIECES) << "then the eighth is tried";
  losing_marking();
  EXPECT_EQ(first_marking_by_pieces(), 0) << "a loss again: fills again";
  EXPECT_EQ(first_marking_by_pieces(), 0);
  saving_marking();
  EXPECT_EQ(first_marking_by_pieces(), FIRST_MARKING_BY_PIECES);
}

}  // namespace
