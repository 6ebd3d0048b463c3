// Screenshots with libpng.
#include "frontends/window/screenshot.h"

#include <png.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "pc/front_end.h"
#include "tools/files/output_file.h"

namespace window {
namespace {

// Saves the emulated screen as an enlarged palette PNG. A picture goes from the frame buffer
// through write_screenshot, which repeats its pixels into image rows, to write_png, which has
// libpng encode them into a claimed output file that is committed last. write_screen_png does this
// for a path the caller chose, while save_screenshot makes up names from the clock until one is
// free. The fault from claiming a file decides whether another name is tried.
constexpr int WIDTH = pc::SCREEN_WIDTH_PIXELS;
constexpr int PALETTE_SIZE = 256;
constexpr int MAX_SCREENSHOTS_A_SECOND = 1000;

// libpng hands back the pointer given to png_set_write_fn, here the output stream. A failed write
// is not reported to libpng; it shows later in the file's own state.
void write_to_stream(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::ostream*>(png_get_io_ptr(png))
      ->write(reinterpret_cast<const char*>(data),
              static_cast<std::streamsize>(size));
}

void flush_stream(png_structp png) {
  static_cast<std::ostream*>(png_get_io_ptr(png))->flush();
}

// Writes the PNG to out; libpng's errors come back as false.
bool write_png(std::ostream& out, const std::vector<png_bytep>& rows,
               const std::vector<png_color>& colours) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Covers both failures, since info is also null when png could not be made.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports an error by jumping back to here, so both structures are made before this point
  // and not reassigned until they are destroyed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, write_to_stream, flush_stream);
  png_set_IHDR(png, info, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  // libpng takes the rows as non-const and keeps only the pointers, so rows and the image behind
  // them must last until png_write_png returns.
  png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes the screenshot to out; false when libpng could not.
bool write_screenshot(std::ostream& out, const std::uint8_t* frame) {
  // Each pixel a block of whole image pixels, 6 down for 5 across: the
  // monitor's 4:3 with no pixel drawn wider or taller than another.
  std::vector<png_byte> image(static_cast<std::size_t>(SCREENSHOT_WIDTH) *
                              SCREENSHOT_HEIGHT);
  std::vector<png_bytep> rows(SCREENSHOT_HEIGHT);
  for (int y = 0; y < SCREENSHOT_HEIGHT; ++y) {
    // Integer division repeats a source row: at 6 image rows a pixel, y from 0 to 5 reads row 0
    // and y = 13 reads row 2.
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
  return write_png(out, rows, colours);
}

// Claims path (an existing file is refused), writes and commits it.
bool write_new_png(const std::string& path, const std::uint8_t* frame,
                   std::string& error, files::Fault& fault) {
  auto file = files::OutputFile::claim(path, {}, error, fault);
  if (file == nullptr) return false;
  // From here on a failure is no longer about the name, so save_screenshot must not take it for a
  // refusal and try the next one.
  fault = files::Fault::failed;
  // When the file itself has failed, control goes on to commit, so that libpng's general message
  // does not hide the file's own reason.
  if (!write_screenshot(file->stream(), frame) && !file->failed()) {
    error = "libpng could not write the image";
    return false;
  }
  return file->commit(error);
}

}  // namespace

bool write_screen_png(const std::string& path, const std::uint8_t* frame,
                      std::string& error) {
  files::Fault ignored = files::Fault::none;
  return write_new_png(path, frame, error, ignored);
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
    // The first name has no number and the next ends in -2, so the last one tried ends in -1000.
    name = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
    // A name that is taken is never written over, so two windows saving in
    // the same second each get their own file.
    files::Fault fault = files::Fault::none;
    std::error_code ignored;
    // On an error the path comes back empty, and the relative name is used instead.
    const std::filesystem::path absolute =
        std::filesystem::absolute(name, ignored);
    if (write_new_png(absolute.empty() ? name : absolute.string(), frame, error,
                      fault)) {
      return true;
    }
    // Only a refused name is worth another try; a fault of a different kind ends the search with
    // its error.
    if (fault != files::Fault::refused) return false;
  }
  error = "every name for this second is taken";
  return false;
}

std::string take_screenshot() {
  if (pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) {
    return "no screenshot: the screen is not in graphics mode";
  }
  // A copy of the screen, so the cursor can be left out of the picture.
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(screen.data());
  std::string name;
  std::string error;
  // name is filled in even when saving fails, with the last name tried.
  const bool saved = save_screenshot(screen.data(), name, error);
  std::error_code ignored;
  const std::filesystem::path absolute =
      std::filesystem::absolute(name, ignored);
  const std::string path = absolute.empty() ? name : absolute.string();
  if (saved) {
    std::fprintf(stderr, "handrail: screenshot saved as %s\n", path.c_str());
    // Success and failure both come back as a sentence to show; the caller gets no separate flag.
    return "screenshot saved as " + path;
  }
  std::fprintf(stderr, "handrail: the screenshot is not saved: %s\n",
               error.c_str());
  return "screenshot NOT saved: " + error;
}

}  // namespace window
