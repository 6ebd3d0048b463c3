// PNG output through libpng.
#include "tools/figures/png_file.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace figures {

namespace {

void write_to_stream(png_structp png, png_bytep data, png_size_t size) {
  // The pointer is the stream that write_rows handed to png_set_write_fn. A failed write is not
  // reported to libpng here; it stays in the stream's state, which write_png checks at the end.
  auto* out = static_cast<std::ostream*>(png_get_io_ptr(png));
  out->write(reinterpret_cast<const char*>(data),
             static_cast<std::streamsize>(size));
}

void flush_stream(png_structp png) {
  static_cast<std::ostream*>(png_get_io_ptr(png))->flush();
}

// libpng reports errors by longjmp; nothing with a destructor lives between
// the setjmp and the calls that may jump.
bool write_rows(std::ostream& out, const inspector::RgbImage& image,
                std::vector<png_bytep>& rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A null info is caught before setjmp is reached. Otherwise setjmp returns 0 at first and
  // nonzero when a libpng call below fails, so both cases free the structures here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, write_to_stream, flush_stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
               static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const inspector::RgbImage& image, std::ostream& out) {
  // The row table is built here, outside write_rows, so that a longjmp cannot skip its destructor.
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
  auto* bytes = const_cast<std::uint8_t*>(image.bytes().data());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    // The rows point into the image's own pixels, 3 bytes each without padding: at width 240, row
    // 2 starts at byte 1440.
    rows[y] = bytes + y * static_cast<std::size_t>(image.width()) * 3;
  }
  return write_rows(out, image, rows) && out.good();
}

}  // namespace figures
