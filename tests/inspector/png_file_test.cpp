// PNG output, read back with libpng.
#include "tools/figures/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using inspector::Rgb;
using inspector::RgbImage;

// The PNG's pixels as RGB bytes, with its size; empty when unreadable.
std::vector<std::uint8_t> read_png(const std::string& file, int& width,
                                   int& height) {
  png_image image{};
  // libpng's simplified reader refuses an image whose version is not set; its other fields must
  // start at zero.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    return {};
  }
  // Set between begin and finish, this has libpng convert to three 8-bit samples a pixel, so 7 by
  // 5 pixels need 105 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, top row first.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    return {};
  }
  // Written only on success, so a failed read leaves the caller's zeros.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return bytes;
}

TEST(WritePng, PixelsComeBackAsWritten) {
  RgbImage image(7, 5, {10, 20, 30});
  // Opposite corners and unequal sides expose flipped or swapped axes.
  image.set(0, 0, {255, 0, 0});
  image.set(6, 4, {0, 0, 255});
  image.fill_rect(2, 1, 3, 2, {1, 2, 3});
  std::ostringstream out;
  ASSERT_TRUE(figures::write_png(image, out));
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> bytes = read_png(out.str(), width, height);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 5);
  EXPECT_EQ(bytes, image.bytes());
}

TEST(WritePng, AStreamThatFailsIsAFailure) {
  const RgbImage image(2, 2);
  std::ostringstream out;
  // Set before the call, so the stream refuses every write.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(figures::write_png(image, out));
}

}  // namespace
