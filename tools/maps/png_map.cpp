// Reading a PNG map through libpng's simplified interface, which turns any
// PNG (palette, grey, 16-bit, interlaced) into 8-bit RGBA for us.
#include "tools/maps/png_map.h"

#include <png.h>

#include <fstream>
#include <string_view>
#include <vector>

#include "tools/files/input_file.h"
#include "tools/maps/map_reader.h"
#include "tools/maps/pixel_map.h"

namespace maps {

// Recognises PNG data by its signature and decodes it into a grid map. A path is read whole, up to
// a size limit, and then takes the same route as bytes already in memory. The decoded pixels go to
// map_from_rgba, which decides the walls.
bool starts_like_png(const std::string& bytes) {
  constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1A\n";
  return bytes.starts_with(SIGNATURE);
}

bool looks_like_png(const std::string& path) {
  std::string head(8, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file that did not open or holds fewer than eight bytes gives a smaller count, so it is no
  // PNG.
  return in.gcount() == static_cast<std::streamsize>(head.size()) &&
         starts_like_png(head);
}

std::optional<maps::GridMap> load_png_map(const std::string& path,
                                          std::string& error) {
  const std::optional<std::string> bytes =
      files::read_whole_file(path, MAX_MAP_FILE_BYTES, error);
  if (!bytes) return std::nullopt;
  return png_map_from_bytes(*bytes, path, error);
}

std::optional<maps::GridMap> png_map_from_bytes(const std::string& bytes,
                                                const std::string& path,
                                                std::string& error) {
  png_image image{};
  // libpng checks this field and needs the rest of the struct zeroed before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = path + ": not a readable PNG image (" + image.message + ")";
    return std::nullopt;
  }
  // Only the header has been read so far, so an oversized image is refused before its pixel buffer
  // is allocated.
  if (image.width > maps::MAX_MAP_SIDE || image.height > maps::MAX_MAP_SIDE) {
    // This early return must release what libpng holds; png_image_finish_read releases it itself,
    // even when it fails.
    png_image_free(&image);
    error = path + ": the image is " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " pixels; a map has at most " +
            std::to_string(maps::MAX_MAP_SIDE) + " on a side";
    return std::nullopt;
  }
  // PNG_IMAGE_SIZE depends on the format, so this comes first: 10 x 5 pixels then need 200 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = path + ": cannot decode the image (" + image.message + ")";
    return std::nullopt;
  }
  return map_from_rgba(pixels.data(), static_cast<std::int32_t>(image.width),
                       static_cast<std::int32_t>(image.height));
}

}  // namespace maps
