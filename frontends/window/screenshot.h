// PNG screenshots of the screen as a person sees it.
#pragma once

#include <cstdint>
#include <string>

namespace window {

// Writes the 320 x 200 frame through the default palette as an RGB PNG at
// path, marking its pixels 1.2 times as tall as wide. On failure returns
// false with a reason in error.
bool write_screen_png(const std::string& path, const std::uint8_t* frame,
                      std::string& error);

// A file name for the next screenshot in the current directory:
// handrail-YYYYMMDD-HHMMSS.png, with -2, -3, ... if that one exists.
std::string next_screenshot_name();

}  // namespace window
