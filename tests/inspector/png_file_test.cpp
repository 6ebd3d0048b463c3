// PNG output, read back with libpng.
#include "tools/figures/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using inspector::Rgb;
using inspector::RgbImage;

// The file's pixels as RGB bytes, with its size; empty when unreadable.
std::vector<std::uint8_t> read_png(const std::string& path, int& width,
                                   int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return bytes;
}

TEST(WritePng, PixelsComeBackAsWritten) {
  RgbImage image(7, 5, {10, 20, 30});
  image.set(0, 0, {255, 0, 0});
  image.set(6, 4, {0, 0, 255});
  image.fill_rect(2, 1, 3, 2, {1, 2, 3});
  const std::string path =
      (std::filesystem::temp_directory_path() / "inspector_png_test.png")
          .string();
  std::string error;
  ASSERT_TRUE(inspector::write_png(image, path, error)) << error;
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> bytes = read_png(path, width, height);
  std::remove(path.c_str());
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 5);
  EXPECT_EQ(bytes, image.bytes());
}

TEST(WritePng, AnUnwritablePathIsAnErrorNamingIt) {
  const RgbImage image(2, 2);
  std::string error;
  EXPECT_FALSE(
      inspector::write_png(image, "/nonexistent-dir/picture.png", error));
  EXPECT_NE(error.find("/nonexistent-dir/picture.png"), std::string::npos);
}

}  // namespace
