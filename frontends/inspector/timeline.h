// A session's story in numbers: one row per movement tick, written as CSV,
// and drawn as a stacked chart of the agents by what they are doing.
#pragma once

#include <iosfwd>
#include <span>
#include <vector>

#include "frontends/inspector/overlay.h"
#include "frontends/inspector/session_tracker.h"

namespace inspector {

// The header line and one line per row. Columns: tick, passes (passes run
// when the tick was seen, the tick's own the last of them), goal_changed
// (0 or 1), the six counts at_goal, gave_up, on_leg, no_route,
// following_left, following_right (they add up to 100), reachable_missed
// (of those that gave up or found no route, the agents whose goal could be
// reached over the walls), and tick_ms (the
// host time the tick took; empty where nothing kept time).
void write_timeline_header(std::ostream& out);
void write_timeline_row(std::ostream& out, const TimelineRow& row);

// The six counts from the bottom of the stack up, with their colours and
// the names the legend gives them.
struct ChartBand {
  std::int32_t TimelineRow::*count;
  Rgb colour;
  const char* name;
};
std::span<const ChartBand> chart_bands();
// Not a band: the agents that gave up or found no route although their goal
// was reachable, drawn over the stack as a line at their count (left out
// where there are none), in the same colour in every chart.
const ChartBand& chart_missed_line();

// The rows whose ticks a chart of rows_shown rows labels on its tick axis:
// the first and the last and a few between, in order (none for no rows).
std::vector<std::size_t> tick_axis_rows(std::size_t rows_shown);

// The rows as stacked columns filling the rectangle, oldest on the left,
// each column of pixels showing the row at its place (nearest); a white
// line at every tick whose goal changed; the missed line over them.
void draw_stacked(RgbImage& image, int x, int y, int width, int height,
                  std::span<const TimelineRow> rows);

// The whole chart: the stack with its axes labelled (agents up the side,
// ticks along the bottom), the goal changes and the missed line marked, and
// a legend.
RgbImage session_chart(std::span<const TimelineRow> rows, int width,
                       int height);

}  // namespace inspector
