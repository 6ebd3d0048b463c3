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
constexpr int PALETTE_SIZE = 256;

struct File {
  std::FILE* handle;
  ~File() {
    if (handle != nullptr) std::fclose(handle);
  }
};

}  // namespace

bool write_screen_png(const std::string& path, const std::uint8_t* frame,
                      std::string& error) {
  // Each pixel a block of whole image pixels, 6 down for 5 across: the
  // monitor's 4:3 with no pixel drawn wider or taller than another.
  std::vector<png_byte> image(static_cast<std::size_t>(SCREENSHOT_WIDTH) *
                              SCREENSHOT_HEIGHT);
  for (int y = 0; y < SCREENSHOT_HEIGHT; ++y) {
    const std::uint8_t* source =
        frame + (y / SCREENSHOT_ROWS_PER_PIXEL) * WIDTH;
    png_byte* row = &image[static_cast<std::size_t>(y) * SCREENSHOT_WIDTH];
    for (int x = 0; x < SCREENSHOT_WIDTH; ++x) {
      row[x] = source[x / SCREENSHOT_COLUMNS_PER_PIXEL];
    }
  }
  std::vector<png_bytep> rows(SCREENSHOT_HEIGHT);
  for (int y = 0; y < SCREENSHOT_HEIGHT; ++y) {
    rows[y] = &image[static_cast<std::size_t>(y) * SCREENSHOT_WIDTH];
  }
  std::vector<png_color> colours(PALETTE_SIZE);
  const auto& palette = pc::default_palette();
  for (int i = 0; i < PALETTE_SIZE; ++i) {
    colours[i] = {pc::to_8_bit(palette[i].r), pc::to_8_bit(palette[i].g),
                  pc::to_8_bit(palette[i].b)};
  }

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
  png_set_IHDR(png, info, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), PALETTE_SIZE);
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
