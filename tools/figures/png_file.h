// Writing an RGB image as a PNG.
#pragma once

#include <ostream>

#include "frontends/inspector/overlay.h"

namespace figures {

// Writes image to out (8-bit RGB, no interlace). False when libpng or the
// stream failed; the stream's own writer knows the system's reason.
bool write_png(const inspector::RgbImage& image, std::ostream& out);

}  // namespace figures
