// The timeline's CSV and chart.
#include "frontends/inspector/timeline.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "frontends/inspector/font.h"

namespace inspector {
namespace {

// Turns a session's per-tick counts into CSV lines and into a stacked chart. BANDS is shared by
// the drawing, the legend and chart_bands(), and its order is the stacking order from the bottom
// up, so a band changed here changes in all three. The CSV does not use it: its columns are
// written out by hand, with on_leg before no_route where the stack has them the other way round.
// session_chart lays out margins, axes and legend and calls draw_stacked for the plot itself,
// which can also be drawn alone into any image.
constexpr ChartBand BANDS[] = {
    {&TimelineRow::at_goal, {150, 150, 150}, "at goal"},
    {&TimelineRow::gave_up, {200, 50, 50}, "gave up"},
    {&TimelineRow::no_route, {255, 140, 0}, "no route"},
    {&TimelineRow::on_leg, {255, 215, 0}, "on a leg"},
    {&TimelineRow::following_left, {255, 80, 255}, "left"},
    {&TimelineRow::following_right, {60, 230, 60}, "right"},
};

constexpr ChartBand MISSED = {&TimelineRow::reachable_missed,
                              {40, 200, 255},
                              "gave up or no route, goal reachable"};

constexpr Rgb AXIS_COLOUR = {200, 200, 200};
constexpr Rgb GOAL_CHANGE_COLOUR = {255, 255, 255};
constexpr int TEXT_SCALE = 2;
constexpr int CHAR_HEIGHT = GLYPH_HEIGHT * TEXT_SCALE;

// Legend spacing, right-aligned axis numbers and centred labels all take their widths from here,
// so a change of TEXT_SCALE moves them together.
int text_pixels(const std::string& text) {
  return text_width(text.size(), TEXT_SCALE) - TEXT_SCALE;
}

// The row shown by pixel column i of a plot w columns wide.
std::size_t row_at(std::size_t rows, int i, int w) {
  // With 3 rows over 10 columns, columns 0 to 3 show row 0, 4 to 6 row 1 and 7 to 9 row 2. There
  // must be at least one row, since rows - 1 is unsigned and would wrap.
  return std::min(rows - 1, static_cast<std::size_t>(i) * rows /
                                static_cast<std::size_t>(w));
}

// The first pixel column that shows row r.
int column_of(std::size_t r, std::size_t rows, int w) {
  // The division rounds up, the reverse of row_at's rounding down: row 1 of 3 over 10 columns
  // gives (10 + 2) / 3 = 4, the first column where row_at returns 1.
  return static_cast<int>((r * static_cast<std::size_t>(w) + rows - 1) / rows);
}

// The missed count of each pixel column as a line at its height, a pixel
// thick in a short strip and thicker in a tall chart, with a step up or
// down drawn where the count changes; nothing where it is 0.
void draw_missed_line(RgbImage& image, int x, int y, int width, int height,
                      std::span<const TimelineRow> rows) {
  const int thickness = std::min(height, 1 + height / 200);
  std::optional<int> previous;  // the line's top row in the last column
  for (int i = 0; i < width; ++i) {
    const std::int32_t count =
        rows[row_at(rows.size(), i, width)].*MISSED.count;
    if (count <= 0) {
      previous.reset();
      continue;
    }
    const int level = height - count * height / harness::AGENT_COUNT;
    const int top = std::clamp(level - thickness / 2, 0, height - thickness);
    const int from = std::min(previous.value_or(top), top);
    const int to = std::max(previous.value_or(top), top);
    image.fill_rect(x + i, y + from, 1, to - from + thickness, MISSED.colour);
    previous = top;
  }
}

}  // namespace

void write_timeline_header(std::ostream& out) {
  out << "tick,passes,goal_changed,at_goal,gave_up,on_leg,no_route,"
         "following_left,following_right,reachable_missed,tick_ms\n";
}

void write_timeline_row(std::ostream& out, const TimelineRow& row) {
  out << row.tick << ',' << row.passes << ',' << (row.goal_changed ? 1 : 0)
      << ',' << row.at_goal << ',' << row.gave_up << ',' << row.on_leg << ','
      << row.no_route << ',' << row.following_left << ',' << row.following_right
      << ',' << row.reachable_missed << ',';
  if (row.tick_ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", *row.tick_ms);
    out << text;
  }
  out << '\n';
}

std::span<const ChartBand> chart_bands() { return BANDS; }

const ChartBand& chart_missed_line() { return MISSED; }

void draw_stacked(RgbImage& image, int x, int y, int width, int height,
                  std::span<const TimelineRow> rows) {
  if (rows.empty() || width <= 0 || height <= 0) return;
  for (int i = 0; i < width; ++i) {
    const TimelineRow& row = rows[row_at(rows.size(), i, width)];
    std::int32_t below = 0;
    for (const ChartBand& band : BANDS) {
      const std::int32_t top = below + row.*band.count;
      // Agent counts to rows of pixels, rounded so that bands add up.
      const int y0 = height - below * height / harness::AGENT_COUNT;
      const int y1 = height - top * height / harness::AGENT_COUNT;
      image.fill_rect(x + i, y + y1, 1, y0 - y1, band.colour);
      below = top;
    }
  }
  // Goal changes over the bands, one line for each tick that had one.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].goal_changed) continue;
    const int i = column_of(r, rows.size(), width);
    image.fill_rect(x + i, y, 1, height, GOAL_CHANGE_COLOUR);
  }
  draw_missed_line(image, x, y, width, height, rows);
}

std::vector<std::size_t> tick_axis_rows(std::size_t rows_shown) {
  constexpr std::size_t MARKS = 5;
  const std::size_t marks = std::min(MARKS, rows_shown);
  std::vector<std::size_t> rows;
  for (std::size_t m = 0; m < marks; ++m) {
    rows.push_back(marks == 1 ? 0 : m * (rows_shown - 1) / (marks - 1));
  }
  return rows;
}

RgbImage session_chart(std::span<const TimelineRow> rows, int width,
                       int height) {
  RgbImage chart(width, height, PANEL_BACKGROUND);
  const int left = 12 + text_pixels("100") + 8;
  const int legend_line = CHAR_HEIGHT + 6;
  const int top = 12 + 2 * legend_line + 8;  // the legend's two lines above
  const int bottom = height - (12 + 2 * CHAR_HEIGHT + 12);
  const int right = width - 16;
  const int plot_w = right - left;
  const int plot_h = bottom - top;
  // The legend, which names the side axis too.
  draw_text(chart, 12, 12, "agents:", AXIS_COLOUR, TEXT_SCALE);
  int legend_x = 12 + text_pixels("agents:") + 14;
  for (const ChartBand& band : BANDS) {
    chart.fill_rect(legend_x, 12, CHAR_HEIGHT, CHAR_HEIGHT, band.colour);
    legend_x += CHAR_HEIGHT + 6;
    draw_text(chart, legend_x, 12, band.name, AXIS_COLOUR, TEXT_SCALE);
    legend_x += text_pixels(band.name) + 16;
  }
  // The lines drawn over the bands, under the bands' names.
  const int second = 12 + legend_line;
  legend_x = 12 + text_pixels("agents:") + 14;
  chart.fill_rect(legend_x, second + CHAR_HEIGHT / 2 - 1, CHAR_HEIGHT, 2,
                  MISSED.colour);
  legend_x += CHAR_HEIGHT + 6;
  draw_text(chart, legend_x, second, MISSED.name, AXIS_COLOUR, TEXT_SCALE);
  legend_x += text_pixels(MISSED.name) + 16;
  chart.fill_rect(legend_x, second, 2, CHAR_HEIGHT, GOAL_CHANGE_COLOUR);
  draw_text(chart, legend_x + 8, second, "goal changed", AXIS_COLOUR,
            TEXT_SCALE);

  draw_stacked(chart, left, top, plot_w, plot_h, rows);
  // The agent axis: 0, 50 and 100, with ticks.
  chart.fill_rect(left - 2, top, 2, plot_h + 2, AXIS_COLOUR);
  for (const int agents : {0, 50, 100}) {
    const int at = top + plot_h - agents * plot_h / harness::AGENT_COUNT;
    const std::string label = std::to_string(agents);
    chart.fill_rect(left - 6, at, 4, 1, AXIS_COLOUR);
    draw_text(chart, left - 8 - text_pixels(label), at - CHAR_HEIGHT / 2, label,
              AXIS_COLOUR, TEXT_SCALE);
  }
  // The tick axis: the first and last tick and a few between.
  chart.fill_rect(left - 2, bottom, plot_w + 2, 2, AXIS_COLOUR);
  for (const std::size_t r : tick_axis_rows(rows.size())) {
    const int i = column_of(r, rows.size(), plot_w);
    const std::string label = std::to_string(rows[r].tick);
    chart.fill_rect(left + i, bottom + 2, 1, 4, AXIS_COLOUR);
    const int label_x = std::clamp(left + i - text_pixels(label) / 2, 0,
                                   width - text_pixels(label));
    draw_text(chart, label_x, bottom + 10, label, AXIS_COLOUR, TEXT_SCALE);
  }
  const std::string axis = "movement tick";
  draw_text(chart, left + (plot_w - text_pixels(axis)) / 2,
            bottom + 16 + CHAR_HEIGHT, axis, AXIS_COLOUR, TEXT_SCALE);
  return chart;
}

}  // namespace inspector
