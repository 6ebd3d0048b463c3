// Which cells of a set are cut off from the rest when one cell leaves it:
// shapes drawn as text, '#' a member that stays with the rest, 'c' a member
// cut off, 'X' the member that leaves.
#include "navigation/set_connectivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace handrail;

struct Shape {
  const char* name;
  std::vector<std::string> rows;  // drawn from (10, 10)
  bool known = true;              // false: too far round for the search to tell
  std::int32_t most_searched = MOST_CUT_OFF;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

StampGrid stamps;

class RemovedCell : public ::testing::TestWithParam<Shape> {};

TEST_P(RemovedCell, CutsOffTheCellsTheShapeLoses) {
  clear_grid(stamps);
  constexpr std::int32_t STAMP = 7;
  std::int32_t removed_x = -1;
  std::int32_t removed_y = -1;
  std::vector<std::int32_t> expected_cut_off;
  const auto& rows = GetParam().rows;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      const char c = rows[row][column];
      const auto x = static_cast<std::int32_t>(10 + column);
      const auto y = static_cast<std::int32_t>(10 + row);
      if (c == '#' || c == 'X' || c == 'c') stamps[x][y] = STAMP;
      if (c == 'c') expected_cut_off.push_back(x * 128 + y);
      if (c == '2') stamps[x][y] = STAMP + 1;  // another set's cell
      if (c == 'X') {
        removed_x = x;
        removed_y = y;
      }
    }
  }
  ASSERT_NE(removed_x, -1);
  static std::int32_t cut_off[MOST_CUT_OFF];
  const std::int32_t count = members_cut_off_without(
      stamps, STAMP, removed_x, removed_y, GetParam().most_searched, cut_off);
  if (!GetParam().known) {
    EXPECT_EQ(count, CUT_OFF_UNKNOWN);
    return;
  }
  ASSERT_GE(count, 0);
  std::vector<std::int32_t> found(cut_off, cut_off + count);
  std::sort(found.begin(), found.end());
  std::sort(expected_cut_off.begin(), expected_cut_off.end());
  EXPECT_EQ(found, expected_cut_off);
}

// A ring of 4 * 30 cells, opened at one cell: the long way round joins it.
// Cut once more, near the bottom left corner, the shorter side is cut off:
// its search runs out first.
std::vector<std::string> ring(bool cut_elsewhere) {
  std::vector<std::string> rows;
  rows.push_back("#" + std::string(29, '#'));
  for (int i = 0; i < 28; ++i) rows.push_back("#" + std::string(28, '.') + "#");
  rows.push_back(std::string(29, '#') + "#");
  rows[0][15] = 'X';
  if (!cut_elsewhere) return rows;
  rows[29][5] = '.';
  for (int column = 0; column < 15; ++column) rows[0][column] = 'c';
  for (auto& row : rows) row[0] = 'c';
  for (int column = 0; column < 5; ++column) rows[29][column] = 'c';
  return rows;
}

// Four arms round the leaving cell, each cut off from the others but the
// longest, which stays.
std::vector<std::string> plus_with_a_long_arm() {
  return {"..c....",  //
          "..c....",  //
          "ccX####",  //
          "..c....",  //
          "..c...."};
}

// Bars of 100 cells joined end to end into one winding wall, 44 bars deep,
// and a column joining the first bar's left end to the last bar's. The
// cell leaving splits the first bar, whose halves stay joined only the
// whole way round, further than the search will go.
std::vector<std::string> long_way_round() {
  constexpr int BARS = 44;
  std::vector<std::string> rows;
  for (int bar = 0; bar < BARS; ++bar) {
    rows.push_back("#." + std::string(100, '#'));
    std::string link(102, '.');
    link[0] = '#';                       // the column back
    link[bar % 2 == 0 ? 101 : 2] = '#';  // to the next bar
    if (bar + 1 < BARS) rows.push_back(link);
  }
  rows[0][1] = '#';      // the first bar's left end joins the column
  rows.back()[1] = '#';  // and so does the last bar's
  rows[0][50] = 'X';
  return rows;
}

const Shape SHAPES[] = {
    {"leaf", {"###X"}},
    {"middle_of_a_bar", {"cX###"}},
    {"corner_of_a_block", {"X##", "###", "###"}},
    {"bridge_with_a_way_round_its_ring", {"#X#", "#.#", "###"}},
    {"joined_by_a_diagonal_only", {"c.#", "X##"}},
    {"other_sets_cells_do_not_join", {"cX##", "2222"}},
    {"plus_with_a_long_arm", plus_with_a_long_arm()},
    {"ring", ring(false)},
    {"ring_cut_twice", ring(true)},
    {"way_round_longer_than_the_search_goes", long_way_round(), false},
    {"ring_searched_less_than_its_way_round", ring(false), false, 100},
};

INSTANTIATE_TEST_SUITE_P(Shapes, RemovedCell, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
