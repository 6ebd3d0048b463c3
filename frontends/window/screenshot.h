// PNG screenshots of the screen as a person sees it.
#pragma once

#include <cstdint>
#include <string>

namespace window {

// A screenshot shows each of the 320 x 200 pixels as a block this many
// image pixels across and down: 1600 x 1200, the monitor's 4:3 shape.
constexpr int SCREENSHOT_COLUMNS_PER_PIXEL = 5;
constexpr int SCREENSHOT_ROWS_PER_PIXEL = 6;
constexpr int SCREENSHOT_WIDTH = 320 * SCREENSHOT_COLUMNS_PER_PIXEL;
constexpr int SCREENSHOT_HEIGHT = 200 * SCREENSHOT_ROWS_PER_PIXEL;

// Writes the 320 x 200 frame (the caller leaves the cursor out) with the
// default palette as a PNG at path, at the 4:3 shape, through the one file
// writer: an existing file is kept. On failure returns false with a
// reason in error.
bool write_screen_png(const std::string& path, const std::uint8_t* frame,
                      std::string& error);

// Saves the frame as a new file in the current directory, named
// handrail-YYYYMMDD-HHMMSS.png, or -2, -3, ... after it when that exists.
// The name tried last is left in name; on failure, false with the reason.
bool save_screenshot(const std::uint8_t* frame, std::string& name,
                     std::string& error);

// Ctrl+Alt+S: saves the screen as the program drew it, without the mouse
// cursor, and says on standard error where it went or why it could not be
// written (or that the screen is not in graphics mode). Returns the same
// words for the title.
std::string take_screenshot();

}  // namespace window
