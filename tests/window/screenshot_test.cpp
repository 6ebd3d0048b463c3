// Screenshots read back with libpng: the colours of the palette, each
// pixel a whole block in its place, the picture at 4:3.
#include "frontends/window/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pc/front_end.h"

namespace {

struct Image {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> rgb;
};

// Reads an open PNG file; an unreadable one gives an empty image.
Image read_png_from(std::FILE* file) {
  Image image;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Image{};
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_EXPAND, nullptr);  // palette: RGB
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  png_bytepp rows = png_get_rows(png, info);
  for (png_uint_32 y = 0; y < image.height; ++y) {
    image.rgb.insert(image.rgb.end(), rows[y], rows[y] + image.width * 3);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

Image read_png(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Image{};
  Image image = read_png_from(file);
  std::fclose(file);
  return image;
}

TEST(Screenshot, WritesTheScreenThroughThePalette) {
  std::vector<std::uint8_t> frame(pc::FRAME_BUFFER_BYTES, 0);
  frame[0] = 15;               // white, top left
  frame[199 * 320 + 319] = 4;  // red, bottom right
  frame[100 * 320 + 17] = 40;  // somewhere in a colour wheel
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("handrail-shot-" + std::to_string(::getpid()) + ".png"))
          .string();
  std::string error;
  ASSERT_TRUE(window::write_screen_png(path, frame.data(), error)) << error;
  const Image image = read_png(path);
  std::filesystem::remove(path);
  ASSERT_EQ(image.width * 3, image.height * 4) << "the monitor's 4:3";
  ASSERT_EQ(image.width % 320, 0u);
  ASSERT_EQ(image.height % 200, 0u);
  const png_uint_32 across = image.width / 320;
  const png_uint_32 down = image.height / 200;

  // Every image pixel of a screen pixel's block shows that pixel's colour.
  int wrong = 0;
  for (png_uint_32 y = 0; y < image.height; ++y) {
    for (png_uint_32 x = 0; x < image.width; ++x) {
      const pc::Rgb6 c =
          pc::default_palette()[frame[(y / down) * 320 + x / across]];
      const png_byte* p = &image.rgb[(y * image.width + x) * 3];
      if (p[0] != pc::to_8_bit(c.r) || p[1] != pc::to_8_bit(c.g) ||
          p[2] != pc::to_8_bit(c.b)) {
        if (++wrong <= 5) ADD_FAILURE() << "image pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(image.rgb[0], 255);  // white is 63 -> 255
  EXPECT_EQ(image.rgb[(std::size_t{image.height} * image.width - 1) * 3],
            170);  // red is 42 -> 170
}

TEST(Screenshot, ReportsAFileThatCannotBeWritten) {
  std::vector<std::uint8_t> frame(pc::FRAME_BUFFER_BYTES, 0);
  std::string error;
  EXPECT_FALSE(window::write_screen_png("/nonexistent-dir/shot.png",
                                        frame.data(), error));
  EXPECT_FALSE(error.empty());
}

// Windows saving at the same moment each get a file of their own, and none
// writes over a file that was there.
TEST(Screenshot, SavesUnderANewNameEvenWhenOthersSaveAtTheSameMoment) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("handrail-shots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::vector<std::uint8_t> frame(pc::FRAME_BUFFER_BYTES, 4);
  constexpr int SAVERS = 8;
  std::vector<std::string> names(SAVERS);
  std::vector<std::string> errors(SAVERS);
  std::vector<int> saved(SAVERS, 0);
  {
    std::vector<std::thread> savers;
    for (int i = 0; i < SAVERS; ++i) {
      savers.emplace_back([&, i] {
        saved[i] = window::save_screenshot(frame.data(), names[i], errors[i]);
      });
    }
    for (std::thread& saver : savers) saver.join();
  }
  for (int i = 0; i < SAVERS; ++i) {
    EXPECT_TRUE(saved[i]) << errors[i];
    EXPECT_EQ(read_png(names[i]).width, 1600u) << names[i];
  }
  std::vector<std::string> distinct = names;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end())
      << "two saves shared a file";
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
}

}  // namespace
