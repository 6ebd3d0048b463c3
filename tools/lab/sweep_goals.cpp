// Choosing a sweep's goals.
#include "tools/lab/sweep_goals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/files/shown_text.h"

namespace lab {
namespace {

// Turns a command's text into a choice of goals, the choice into a list of cells, and a shard into
// a range of positions in that list. The texts' numbers all pass through this one strict parser,
// which takes plain digits from 1 to a given bound. The list's order is fixed by the walls or by
// the file, which lets separate runs each take their own range of the same list.
std::optional<std::int64_t> parse_count(std::string_view text,
                                        std::int64_t high) {
  // Nine digits at most, so each accepted value also fits the 32-bit fields the callers cast it
  // to.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > high) return std::nullopt;
  return value;
}

// "X Y" or "X,Y" with spaces or tabs about; nothing when it is neither.
std::optional<maps::Cell> parse_cell_line(std::string_view line) {
  std::string_view parts[2];
  int found = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    // A run of separators counts as one, so "5, 6" and " 5 6" both give the parts 5 and 6.
    while (i < line.size() &&
           (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) {
      ++i;
    }
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' &&
           line[i] != ',') {
      ++i;
    }
    // Checked before the store: a third part, as in "5 6 7", would fall outside the array.
    if (found == 2) return std::nullopt;
    parts[found++] = line.substr(start, i - start);
  }
  if (found != 2) return std::nullopt;
  // These bounds are the arena's full size, so 119 passes as x here; choose_goals then narrows the
  // cell to the interior.
  const auto x = parse_count(parts[0], maps::ARENA_WIDTH);
  const auto y = parse_count(parts[1], maps::ARENA_HEIGHT);
  if (!x || !y) return std::nullopt;
  return maps::Cell{static_cast<std::int32_t>(*x),
                    static_cast<std::int32_t>(*y)};
}

}  // namespace

std::optional<GoalChoice> parse_goal_choice(std::string_view text) {
  GoalChoice choice;
  if (text == "all") return choice;
  // With this prefix the text is never taken for a path: "every:0" and "every:65" give nothing
  // rather than a file choice.
  if (text.starts_with("every:")) {
    const auto every = parse_count(text.substr(6), 64);
    if (!every) return std::nullopt;
    choice.kind = GoalChoice::Kind::every;
    choice.every = static_cast<std::int32_t>(*every);
    return choice;
  }
  if (text.empty()) return std::nullopt;
  choice.kind = GoalChoice::Kind::file;
  choice.file = text;
  return choice;
}

std::int32_t goal_block(const GoalChoice& choice) {
  // A block is one cell wide for all and file, whatever the spacing field holds.
  return choice.kind == GoalChoice::Kind::every ? choice.every : 1;
}

std::optional<std::vector<maps::Cell>> choose_goals(const GoalChoice& choice,
                                                    const maps::GridMap& walls,
                                                    std::string& error) {
  std::vector<maps::Cell> goals;
  if (choice.kind == GoalChoice::Kind::all) {
    for (std::int32_t y = 1; y <= maps::INTERIOR_HEIGHT; ++y) {
      for (std::int32_t x = 1; x <= maps::INTERIOR_WIDTH; ++x) {
        if (!walls.is_wall(x, y)) goals.push_back({x, y});
      }
    }
    return goals;
  }
  if (choice.kind == GoalChoice::Kind::every) {
    // One goal a block: the free cell nearest the block's middle, so that a
    // maze whose walls fall on the blocks' corners is sampled all the same.
    const std::int32_t n = choice.every;
    for (std::int32_t y0 = 1; y0 <= maps::INTERIOR_HEIGHT; y0 += n) {
      for (std::int32_t x0 = 1; x0 <= maps::INTERIOR_WIDTH; x0 += n) {
        // The last block of a row or column is cut short at the interior's edge: with n = 4 the
        // block from x 117 ends at 118, and its middle is taken from that shorter span.
        const std::int32_t x1 = std::min(x0 + n - 1, maps::INTERIOR_WIDTH);
        const std::int32_t y1 = std::min(y0 + n - 1, maps::INTERIOR_HEIGHT);
        std::optional<maps::Cell> best;
        std::int32_t best_distance = 0;
        for (std::int32_t y = y0; y <= y1; ++y) {
          for (std::int32_t x = x0; x <= x1; ++x) {
            if (walls.is_wall(x, y)) continue;
            // Twice the distance from the middle, squared: whole numbers.
            const std::int32_t dx = 2 * x - (x0 + x1);
            // For a block from 1 to 4 the middle is 2.5, and 2 * y - 5 gives -3, -1, 1, 3 without
            // a fraction.
            const std::int32_t dy = 2 * y - (y0 + y1);
            const std::int32_t distance = dx * dx + dy * dy;
            // Strictly less, so on a tie the first cell met, topmost and then leftmost, stays: an
            // open 4 x 4 block at (1, 1) yields (2, 2).
            if (!best || distance < best_distance) {
              best = maps::Cell{x, y};
              best_distance = distance;
            }
          }
        }
        if (best) goals.push_back(*best);
      }
    }
    return goals;
  }
  std::ifstream in(choice.file, std::ios::binary);
  if (!in) {
    error = "cannot read the goals " + files::quoted_text(choice.file, 256) +
            ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string line;
  // Counts blank and comment lines as well, so the number in an error is the line's place in the
  // file.
  for (std::int64_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t hash = line.find('#');
    // Without a '#' the find gives npos, and substr then keeps the whole line.
    const std::string_view text = std::string_view(line).substr(0, hash);
    if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
    const auto cell = parse_cell_line(text);
    if (!cell || !maps::is_interior(cell->x, cell->y)) {
      error = choice.file + ":" + std::to_string(number) +
              ": not a cell of the interior (X Y, x 1..118, y 1..126)";
      return std::nullopt;
    }
    // Kept as listed: a repeated cell is run again, and walls are not looked at here.
    goals.push_back(*cell);
  }
  // A file of blanks and comments alone is an error, not an empty sweep.
  if (goals.empty()) {
    error = choice.file + ": no goal in it";
    return std::nullopt;
  }
  return goals;
}

std::optional<Shard> parse_shard(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto index = parse_count(text.substr(0, slash), 100000);
  const auto count = parse_count(text.substr(slash + 1), 100000);
  // "3/2" is refused here. In "1/2/3" the second part is "2/3", whose slash already fails as a
  // digit.
  if (!index || !count || *index > *count) return std::nullopt;
  return Shard{static_cast<std::int32_t>(*index),
               static_cast<std::int32_t>(*count)};
}

std::pair<std::size_t, std::size_t> shard_range(const Shard& shard,
                                                std::size_t total) {
  const auto count = static_cast<std::size_t>(shard.count);
  const auto k = static_cast<std::size_t>(shard.index);
  // Multiplying before dividing spreads the remainder: 10 goals in 3 parts give [0, 3), [3, 6) and
  // [6, 10). Each part ends where the next begins, so none is lost or run twice. With more parts
  // than goals some ranges are empty: 2 goals in 3 parts start with [0, 0). The index must be at
  // least 1, or k - 1 wraps round.
  return {(k - 1) * total / count, k * total / count};
}

}  // namespace lab
