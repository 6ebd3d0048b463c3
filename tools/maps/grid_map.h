// A grid map: which cells of a width x height grid are walls.
#pragma once

#include <cstdint>
#include <vector>

namespace maps {

// Sides beyond this are refused by the reader, so that a header cannot ask
// for gigabytes.
constexpr std::int32_t MAX_MAP_SIDE = 4096;

class GridMap {
 public:
  GridMap() = default;
  // All cells free. Both sides 0..MAX_MAP_SIDE.
  GridMap(std::int32_t width, std::int32_t height);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // x is the column, y the row from the top; both must be inside.
  bool is_wall(std::int32_t x, std::int32_t y) const {
    return cells_[index(x, y)] != 0;
  }
  void set_wall(std::int32_t x, std::int32_t y, bool wall) {
    cells_[index(x, y)] = wall ? 1 : 0;
  }
  bool contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  std::int32_t wall_count() const;

  friend bool operator==(const GridMap&, const GridMap&) = default;

 private:
  std::size_t index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t> cells_;  // row by row, 1 for a wall
};

}  // namespace maps
