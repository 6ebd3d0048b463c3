// Reading a PNG map through libpng's simplified interface, which turns any
// PNG (palette, grey, 16-bit, interlaced) into 8-bit RGBA for us.
#include "tools/maps/png_map.h"

#include <png.h>

#include <array>
#include <fstream>
#include <vector>

#include "tools/maps/pixel_map.h"

namespace maps {

bool looks_like_png(const std::string& path) {
  std::array<char, 8> head{};
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), head.size());
  constexpr std::array<unsigned char, 8> SIGNATURE = {0x89, 'P',  'N',  'G',
                                                      '\r', '\n', 0x1A, '\n'};
  if (in.gcount() != static_cast<std::streamsize>(head.size())) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (static_cast<unsigned char>(head[i]) != SIGNATURE[i]) return false;
  }
  return true;
}

std::optional<maps::GridMap> load_png_map(const std::string& path,
                                          std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": not a readable PNG image (" + image.message + ")";
    return std::nullopt;
  }
  if (image.width > maps::MAX_MAP_SIDE || image.height > maps::MAX_MAP_SIDE) {
    png_image_free(&image);
    error = path + ": the image is " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " pixels; a map has at most " +
            std::to_string(maps::MAX_MAP_SIDE) + " on a side";
    return std::nullopt;
  }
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
