// Screenshots with libpng.
#include "frontends/window/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "pc/video.h"

namespace window {
namespace {

constexpr int WIDTH = pc::SCREEN_WIDTH_PIXELS;
constexpr int HEIGHT = pc::SCREEN_HEIGHT_PIXELS;

// Pixels per metre across and down: 6 : 5, each pixel 1.2 times as tall.
constexpr png_uint_32 PIXELS_PER_UNIT_X = 6;
constexpr png_uint_32 PIXELS_PER_UNIT_Y = 5;

struct File {
  std::FILE* handle;
  ~File() {
    if (handle != nullptr) std::fclose(handle);
  }
};

}  // namespace

bool write_screen_png(const std::string& path, const std::uint8_t* frame,
                      std::string& error) {
  std::vector<png_byte> rgb(static_cast<std::size_t>(WIDTH) * HEIGHT * 3);
  const auto& palette = pc::default_palette();
  for (int i = 0; i < WIDTH * HEIGHT; ++i) {
    const pc::Rgb6 c = palette[frame[i]];
    rgb[i * 3] = pc::to_8_bit(c.r);
    rgb[i * 3 + 1] = pc::to_8_bit(c.g);
    rgb[i * 3 + 2] = pc::to_8_bit(c.b);
  }
  std::vector<png_bytep> rows(HEIGHT);
  for (int y = 0; y < HEIGHT; ++y) rows[y] = &rgb[y * WIDTH * 3];

  File file{std::fopen(path.c_str(), "wb")};
  if (file.handle == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "libpng could not start";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng could not write the image";
    return false;
  }
  png_init_io(png, file.handle);
  png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, PIXELS_PER_UNIT_X, PIXELS_PER_UNIT_Y,
               PNG_RESOLUTION_UNKNOWN);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.handle) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

std::string next_screenshot_name() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string("handrail-") + stamp;
  std::string name = base + ".png";
  for (int n = 2; std::filesystem::exists(name); ++n) {
    name = base + "-" + std::to_string(n) + ".png";
  }
  return name;
}

}  // namespace window
