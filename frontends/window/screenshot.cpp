// Screenshots with libpng.
#include "frontends/window/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "pc/front_end.h"

namespace window {
namespace {

// Turns a 320 x 200 frame of palette indexes into an indexed-colour PNG. take_screenshot copies
// the screen and passes it to save_screenshot, which claims an unused name; write_screen_png opens
// the path it is given instead. Both hand the open file to write_png_file, which enlarges the
// pixels, converts the palette and closes the file, leaving the libpng calls to write_png.
// Failures come back as false with a reason, which take_screenshot turns into words.
constexpr int WIDTH = pc::SCREEN_WIDTH_PIXELS;
constexpr int PALETTE_SIZE = 256;
constexpr int MAX_SCREENSHOTS_A_SECOND = 1000;

// Closes the file on an early return. Whoever closes it by hand must set handle to null, or it
// would be closed twice.
struct File {
  std::FILE* handle;
  ~File() {
    if (handle != nullptr) std::fclose(handle);
  }
};

}  // namespace

namespace {

// Writes the PNG into an open file; libpng's errors come back as false.
bool write_png(std::FILE* file, const std::vector<png_bytep>& rows,
               const std::vector<png_color>& colours) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // libpng accepts a null png here, so one branch covers a failure of either creation.
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // With no error handler of ours, libpng reports an error by jumping back here, so this must come
  // before the calls below. The vectors belong to the caller: the jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Eight bits a pixel, each byte a palette index; the 256 entries set next cover every value a
  // byte can hold.
  png_set_IHDR(png, info, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes the screenshot to an open file and closes it, every error reported.
bool write_png_file(std::FILE* handle, const std::uint8_t* frame,
                    std::string& error) {
  File file{handle};
  // Each pixel a block of whole image pixels, 6 down for 5 across: the
  // monitor's 4:3 with no pixel drawn wider or taller than another.
  std::vector<png_byte> image(static_cast<std::size_t>(SCREENSHOT_WIDTH) *
                              SCREENSHOT_HEIGHT);
  std::vector<png_bytep> rows(SCREENSHOT_HEIGHT);
  for (int y = 0; y < SCREENSHOT_HEIGHT; ++y) {
    // Integer division repeats the source: image rows 0 to 5 read frame row 0, and the last image
    // pixel, x 1599 and y 1199, reads column 319 of row 199.
    const std::uint8_t* source =
        frame + (y / SCREENSHOT_ROWS_PER_PIXEL) * WIDTH;
    png_byte* row = &image[static_cast<std::size_t>(y) * SCREENSHOT_WIDTH];
    for (int x = 0; x < SCREENSHOT_WIDTH; ++x) {
      row[x] = source[x / SCREENSHOT_COLUMNS_PER_PIXEL];
    }
    rows[y] = row;
  }
  std::vector<png_color> colours(PALETTE_SIZE);
  const auto& palette = pc::default_palette();
  for (int i = 0; i < PALETTE_SIZE; ++i) {
    colours[i] = {pc::to_8_bit(palette[i].r), pc::to_8_bit(palette[i].g),
                  pc::to_8_bit(palette[i].b)};
  }
  if (!write_png(file.handle, rows, colours)) {
    error = "libpng could not write the image";
    return false;
  }
  // Buffered bytes may reach the disk only now, so a full disk can show up here after libpng has
  // succeeded. The flush's errno is kept because fclose may change it.
  const bool flushed = std::fflush(file.handle) == 0;
  const int flush_error = errno;
  const bool closed = std::fclose(file.handle) == 0;
  file.handle = nullptr;
  if (!flushed || !closed) {
    error = std::strerror(flushed ? errno : flush_error);
    return false;
  }
  return true;
}

}  // namespace

// Replaces a file already at path, unlike save_screenshot.
bool write_screen_png(const std::string& path, const std::uint8_t* frame,
                      std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  return write_png_file(file, frame, error);
}

bool save_screenshot(const std::uint8_t* frame, std::string& name,
                     std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string("handrail-") + stamp;
  for (int n = 1; n <= MAX_SCREENSHOTS_A_SECOND; ++n) {
    name = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
    // Made only if it is not there yet, so two windows saving in the same
    // second never write the same file.
    std::FILE* file = std::fopen(name.c_str(), "wbx");
    // Only a taken name is worth another try; any other error, such as a directory that cannot be
    // written, ends the search. The first name has no number, the second ends in -2, the last in
    // -1000.
    if (file != nullptr) return write_png_file(file, frame, error);
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
  }
  error = "every name for this second is taken";
  return false;
}

std::string take_screenshot() {
  if (pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) {
    return "no screenshot: the screen is not in graphics mode";
  }
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(screen.data());
  std::string name;
  std::string error;
  const bool saved = save_screenshot(screen.data(), name, error);
  std::error_code ignored;
  // On failure this overload gives an empty path instead of throwing, and the message falls back
  // to the relative name.
  const std::filesystem::path absolute =
      std::filesystem::absolute(name, ignored);
  const std::string path = absolute.empty() ? name : absolute.string();
  if (saved) {
    std::fprintf(stderr, "handrail: screenshot saved as %s\n", path.c_str());
    return "screenshot saved as " + path;
  }
  std::fprintf(stderr, "handrail: cannot write the screenshot %s: %s\n",
               path.c_str(), error.c_str());
  return "screenshot NOT saved: cannot write " + path + ": " + error;
}

}  // namespace window
