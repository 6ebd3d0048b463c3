// Strokes in the window, paced and waited on.
#include "support/window_stroke.h"

#include <algorithm>
#include <cstdio>

namespace test_support {

// Plays a stroke through xdotool and checks it against the recording. Cells become window pixels,
// and the pixels become mousemove commands. draw_stroke waits after the press, after each burst
// and after the release until the file holds the matching mouse line; a failed command or wait
// ends the stroke there with false.
int window_x(int x, int scale) { return x * scale + scale / 2; }
// Whole-number form of (y + 0.5) * 1.2 * scale: y = 10 at scale 2 gives 126 * 2 / 10 = 25.
int window_y(int y, int scale) { return (y * 12 + 6) * scale / 10; }

std::string pointer_to(const Cell& pixel, int scale) {
  return " mousemove --window %w " +
         std::to_string(window_x(pixel.first, scale)) + " " +
         std::to_string(window_y(pixel.second, scale)) + " ";
}

// The newlines at both ends make a search match a whole line, so buttons 1 is not found in 10.
std::string mouse_line(const Cell& pixel, int buttons) {
  return "\nmouse " + std::to_string(pixel.first) + " " +
         std::to_string(pixel.second) + " " + std::to_string(buttons) + "\n";
}

bool draw_stroke(WindowSession& session, const std::string& recording,
                 const std::vector<Cell>& cells, int cells_per_second,
                 int scale, int cells_per_report) {
  if (cells.empty()) return false;
  const auto seen = [&](const std::string& line) {
    return session.wait_for_file(recording, [&](const std::string& text) {
      return text.find(line) != std::string::npos;
    });
  };
  if (!session.xdotool(pointer_to(cells[0], scale) + "mousedown 1") ||
      !seen(mouse_line(cells[0], 1))) {
    return false;
  }
  const std::size_t step =
      static_cast<std::size_t>(std::max(cells_per_report, 1));
  // Indexes of the cells still to report: 10 cells at step 4 give 4, 8 and the last, 9. A single
  // cell gives just 0.
  std::vector<std::size_t> reported;
  for (std::size_t i = step; i < cells.size(); i += step) reported.push_back(i);
  if (reported.empty() || reported.back() != cells.size() - 1) {
    reported.push_back(cells.size() - 1);
  }
  char pause[32];
  std::snprintf(pause, sizeof pause, " sleep %.4f",
                static_cast<double>(step) / std::max(cells_per_second, 1));
  for (std::size_t first = 0; first < reported.size(); first += STROKE_BURST) {
    const std::size_t last =
        std::min<std::size_t>(first + STROKE_BURST, reported.size()) - 1;
    std::string burst;
    for (std::size_t i = first; i <= last; ++i) {
      // The pause falls between reports only; the wait on the recording separates bursts.
      if (i > first) burst += pause;
      burst += pointer_to(cells[reported[i]], scale);
    }
    if (!session.xdotool(burst) ||
        !seen(mouse_line(cells[reported[last]], 1))) {
      return false;
    }
  }
  return session.xdotool("mouseup 1") && seen(mouse_line(cells.back(), 0));
}

}  // namespace test_support
