// Which goal cells a sweep runs: every free cell of the interior, every
// N-th cell across and down, or the cells a file lists; and the K-th of N
// equal parts of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/maps/arena.h"
#include "tools/maps/grid_map.h"

namespace lab {

struct GoalChoice {
  enum class Kind : std::uint8_t { all, every, file };
  Kind kind = Kind::all;
  std::int32_t every = 1;  // every: the spacing, 1..64
  std::string file;        // file: its path
};

// "all", "every:N" or a file's path.
std::optional<GoalChoice> parse_goal_choice(std::string_view text);

// The cells a goal stands for on the heat map: its own for all and a
// file's, the free cells of its every x every block for every:N.
std::int32_t goal_block(const GoalChoice& choice);

// The goals, row by row from the top, each row from the left. all takes
// every free interior cell of the arena-sized walls; every:N cuts the
// interior into blocks of N x N cells from (1, 1) and takes of each the
// free cell nearest its middle (none from a block of walls); a file lists
// cells as "X Y" or "X,Y" a line, '#' comments, in its own order, each in
// the interior. On a bad file returns nothing with "FILE:LINE: message" in
// error.
std::optional<std::vector<maps::Cell>> choose_goals(const GoalChoice& choice,
                                                    const maps::GridMap& walls,
                                                    std::string& error);

struct Shard {
  std::int32_t index = 1;  // K, 1..count
  std::int32_t count = 1;  // N
};
// "K/N", 1 <= K <= N <= 100000.
std::optional<Shard> parse_shard(std::string_view text);
// The part [first, last) of total goals that shard K of N runs: equal
// parts in order, so that the parts' CSVs joined in order are the whole.
std::pair<std::size_t, std::size_t> shard_range(const Shard& shard,
                                                std::size_t total);

}  // namespace lab
