// Pictures as maps: which pixels are walls.
#include "tools/maps/png_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "map_grid.h"
#include "tools/maps/pixel_map.h"

namespace {

// Checks the rule for a single pixel on a table of colours, then the loading of whole pictures.
// The loader tests write a file under temp_path, load it, remove it and look at the map or the
// error text. When loading fails there is no map, and the message starts with the path.
struct PixelCase {
  const char* name;
  std::uint8_t r, g, b, a;
  bool wall;
};

// Alpha counts as opaque from 128 up, while grey 128 is already light enough to be free. Pure red,
// green and blue have the same plain average, 85, yet only green is free, so the channels cannot
// count equally.
const PixelCase PIXEL_CASES[] = {
    {"black", 0, 0, 0, 255, true},
    {"white", 255, 255, 255, 255, false},
    {"dark grey", 100, 100, 100, 255, true},
    {"mid grey, just light", 128, 128, 128, 255, false},
    {"pure blue is dark", 0, 0, 255, 255, true},
    {"pure green is light", 0, 255, 0, 255, false},
    {"pure red is dark", 255, 0, 0, 255, true},
    {"black but transparent", 0, 0, 0, 0, false},
    {"black, half opaque", 0, 0, 0, 128, true},
    {"black, less than half", 0, 0, 0, 127, false},
};

TEST(IsWallPixel, DarkOpaquePixelsAreWalls) {
  for (const PixelCase& c : PIXEL_CASES) {
    EXPECT_EQ(maps::is_wall_pixel(c.r, c.g, c.b, c.a), c.wall) << c.name;
  }
}

// The process id keeps test runs going on at the same time from sharing a file; callers remove the
// file themselves.
std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-png-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

TEST(LoadPngMap, ReadsAPaletteImageWithTransparency) {
  // 3 x 2 RGBA: black, white, transparent black / red, green, dark grey.
  const std::vector<std::uint8_t> rgba = {0, 0,   0, 255, 255, 255, 255, 255,
                                          0, 0,   0, 0,   255, 0,   0,   255,
                                          0, 255, 0, 255, 60,  60,  60,  255};
  const std::string path = temp_path("small.png");
  ASSERT_EQ(world_test::write_png(path, 3, 2, 4, rgba), "");
  std::string error;
  const auto map = maps::load_png_map(path, error);
  // Removed before the checks, since an ASSERT that fails leaves the test at once.
  std::filesystem::remove(path);
  ASSERT_TRUE(map) << error;
  ASSERT_EQ(map->width(), 3);
  ASSERT_EQ(map->height(), 2);
  EXPECT_TRUE(map->is_wall(0, 0));
  EXPECT_FALSE(map->is_wall(1, 0));
  EXPECT_FALSE(map->is_wall(2, 0));
  EXPECT_TRUE(map->is_wall(0, 1));
  EXPECT_FALSE(map->is_wall(1, 1));
  EXPECT_TRUE(map->is_wall(2, 1));
}

TEST(LoadPngMap, RefusesWhatIsNoPngAndSaysWhere) {
  const std::string path = temp_path("not.png");
  // The unnamed stream is closed at the end of this statement, so the file is complete before it
  // is read.
  std::ofstream(path) << "\x89PNG\r\n\x1a\n but nothing after the signature";
  EXPECT_TRUE(maps::looks_like_png(path));
  std::string error;
  EXPECT_FALSE(maps::load_png_map(path, error));
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  std::filesystem::remove(path);
  EXPECT_FALSE(maps::looks_like_png(path)) << "a missing file is no PNG";
}

TEST(LoadPngMap, RefusesPicturesLargerThanAMap) {
  // One pixel more than the 4096 allowed, at one byte a pixel.
  const std::vector<std::uint8_t> gray(4097, 255);
  const std::string path = temp_path("wide.png");
  ASSERT_EQ(world_test::write_png(path, 4097, 1, 1, gray), "");
  std::string error;
  EXPECT_FALSE(maps::load_png_map(path, error));
  std::filesystem::remove(path);
  EXPECT_EQ(error, path +
                       ": the image is 4097 x 1 pixels; a map has at most "
                       "4096 on a side");
}

}  // namespace
