// A stroke of the pointer over the window's picture, one report per cell
// at a person's pace, made so that a loaded machine cannot break it: the
// reports go in bursts short enough that one frame's passes always take a
// whole burst, and the next burst waits until the recording shows that the
// program saw the last one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/window_session.h"

namespace test_support {

using Cell = std::pair<int, int>;

// The window's pixel at the middle of screen pixel (x, y) in a window of
// this scale at the monitor's 4:3 (scale across, 1.2 scale down).
int window_x(int x, int scale);
int window_y(int y, int scale);
// xdotool's arguments that put the pointer over a screen pixel.
std::string pointer_to(const Cell& pixel, int scale);

// The line the recording has for a pass that saw the pointer there.
std::string mouse_line(const Cell& pixel, int buttons);

// Reports sent at the stroke's pace before waiting on the program. At the
// default pace a frame runs five passes or more however late it comes.
constexpr int STROKE_BURST = 4;

// Presses the left button over cells[0], moves over the cells in turn at
// this pace, and lets go over the last, each report seen by the program as
// the recording shows. False when the program never saw one. With
// cells_per_report above 1 the pointer jumps: it is reported over every so
// many cells (and the last), each after the time the pace gives that many.
bool draw_stroke(WindowSession& session, const std::string& recording,
                 const std::vector<Cell>& cells, int cells_per_second,
                 int scale, int cells_per_report = 1);

}  // namespace test_support
