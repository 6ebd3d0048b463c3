// A session's chart as SVG: the stacked chart of the timeline (the same
// bands, missed line, axes, legend and goal changes as the PNG), in vector
// graphics with its text as text, for papers.
#pragma once

#include <span>
#include <string>

#include "frontends/inspector/session_tracker.h"

namespace figures {

using inspector::TimelineRow;

std::string session_chart_svg(std::span<const TimelineRow> rows, int width,
                              int height);

// Whether a file name asks for SVG (it ends in ".svg", any case).
bool names_svg(const std::string& path);

}  // namespace figures
