// Writing an RGB image as a PNG file.
#pragma once

#include <string>

#include "frontends/inspector/overlay.h"

namespace inspector {

// Writes image to path (8-bit RGB, no interlace). Returns false and leaves
// a message in error when the file cannot be written.
bool write_png(const RgbImage& image, const std::string& path,
               std::string& error);

}  // namespace inspector
