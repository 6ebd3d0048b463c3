// Grid maps as text, and their free cells counted, for the world tests.
#include "map_grid.h"

#include <png.h>

#include <utility>

namespace world_test {

// Converts grid maps to and from rows of text, counts their free cells and writes pixel data as
// PNG, so that tests can state maps and results plainly. map_of() takes the width from the first
// row, so the other rows must be at least that long; any character but '#' becomes free. rows_of()
// is its reverse, and interior_rows() trims the ring from that text.
maps::GridMap map_of(const std::vector<std::string>& rows) {
  const auto height = static_cast<std::int32_t>(rows.size());
  const auto width =
      rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size());
  maps::GridMap map(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      map.set_wall(
          x, y,
          rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] ==
              '#');
    }
  }
  return map;
}

std::vector<std::string> rows_of(const maps::GridMap& map) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < map.height(); ++y) {
    std::string row;
    for (std::int32_t x = 0; x < map.width(); ++x) {
      row.push_back(map.is_wall(x, y) ? '#' : '.');
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> interior_rows(const maps::GridMap& arena) {
  std::vector<std::string> rows = rows_of(arena);
  // Dropping the outer rows and characters turns 120 x 128 cells into 126 rows of 118. The map
  // must be at least 2 x 2 for this.
  rows.erase(rows.begin());
  rows.pop_back();
  for (std::string& row : rows) row = row.substr(1, row.size() - 2);
  return rows;
}

FreeCells free_cells(const maps::GridMap& arena) {
  FreeCells counted;
  // 0 marks a cell not yet reached; regions are numbered from 1.
  std::vector<int> region(static_cast<std::size_t>(arena.width()) *
                              static_cast<std::size_t>(arena.height()),
                          0);
  auto at = [&](std::int32_t x, std::int32_t y) -> int& {
    return region[static_cast<std::size_t>(y) *
                      static_cast<std::size_t>(arena.width()) +
                  static_cast<std::size_t>(x)];
  };
  // Cells outside the map count as not free, so callers may ask for neighbours past the edge.
  const auto free = [&](std::int32_t x, std::int32_t y) {
    return arena.contains(x, y) && !arena.is_wall(x, y);
  };
  for (std::int32_t y = 0; y < arena.height(); ++y) {
    for (std::int32_t x = 0; x < arena.width(); ++x) {
      if (!free(x, y)) continue;
      ++counted.cells;
      // Looking only right and down counts each pair once. This comes before the region check
      // because cells already reached by a fill still have pairs to count.
      counted.edges += free(x + 1, y) + free(x, y + 1);
      if (at(x, y) != 0) continue;
      ++counted.regions;
      std::vector<std::pair<std::int32_t, std::int32_t>> todo{{x, y}};
      at(x, y) = counted.regions;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        const std::pair<std::int32_t, std::int32_t> next[] = {
            {cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
        for (const auto& [nx, ny] : next) {
          if (free(nx, ny) && at(nx, ny) == 0) {
            // Marked when queued, not when taken out, so no cell is queued twice.
            at(nx, ny) = counted.regions;
            todo.emplace_back(nx, ny);
          }
        }
      }
    }
  }
  return counted;
}

std::string write_png(const std::string& path, int width, int height,
                      int channels, const std::vector<std::uint8_t>& pixels) {
  // libpng needs the structure zeroed and its version set before the call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // Any channel count other than 1 or 3 is written as RGBA, so pixels must then hold 4 bytes per
  // pixel.
  image.format = channels == 1   ? PNG_FORMAT_GRAY
                 : channels == 3 ? PNG_FORMAT_RGB
                                 : PNG_FORMAT_RGBA;
  // The row stride of 0 tells libpng that the rows follow one another without padding.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                              nullptr) == 0) {
    return image.message;
  }
  return "";
}

}  // namespace world_test
