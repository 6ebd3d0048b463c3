// Maps drawn as pictures: a PNG image, one pixel a cell, dark pixels walls.
#pragma once

#include <optional>
#include <string>

#include "tools/maps/grid_map.h"

namespace maps {

// A pixel is a wall as is_wall_pixel says. Images wider or taller than
// maps::MAX_MAP_SIDE are refused. On failure returns nothing and leaves
// "path: message" in error.
std::optional<maps::GridMap> load_png_map(const std::string& path,
                                          std::string& error);

// The same for a file's bytes already read, named path in messages.
std::optional<maps::GridMap> png_map_from_bytes(const std::string& bytes,
                                                const std::string& path,
                                                std::string& error);

// Whether the bytes, or the file, start with PNG's signature.
bool starts_like_png(const std::string& bytes);
bool looks_like_png(const std::string& path);

}  // namespace maps
