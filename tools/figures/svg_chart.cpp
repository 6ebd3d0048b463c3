// The chart in SVG.
#include "tools/figures/svg_chart.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "frontends/inspector/timeline.h"
#include "tools/files/file_suffix.h"

namespace figures {
namespace {

constexpr int FONT_SIZE = 14;
constexpr const char* AXIS = "#c8c8c8";

std::string colour(inspector::Rgb c) {
  // Eight characters hold the hash sign, six hex digits and the closing zero, which is enough
  // while no component exceeds 255.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Two decimals, with trailing zeros cut to keep the file small. The format always writes a decimal
// point, so the trimming stops there and cannot eat into the whole part: 100 goes from 100.00 to
// 100. and then to 100, while 0.5 stays 0.5.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Text is escaped for XML; the chart's own words need only these.
std::string escaped(const std::string& text) {
  std::string out;
  // Each character is looked at once, so the ampersands of the entities written here are not
  // escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void text(std::ostringstream& svg, double x, double y, const std::string& words,
          const char* anchor = "start") {
  svg << "<text x=\"" << number(x) << "\" y=\"" << number(y) << "\" fill=\""
      << AXIS << "\" text-anchor=\"" << anchor << "\">" << escaped(words)
      << "</text>\n";
}

}  // namespace

bool names_svg(const std::string& path) {
  return files::has_suffix(path, ".svg");
}

std::string session_chart_svg(std::span<const TimelineRow> rows, int width,
                              int height) {
  // The margins leave room for the agent numbers on the left, two legend rows above, and the tick
  // numbers and axis title below. A chart of 800 x 400 keeps a plot of 732 x 282.
  const double left = 52;
  const double top = 62;
  const double bottom = height - 56.0;
  const double right = width - 16.0;
  const double plot_w = right - left;
  const double plot_h = bottom - top;
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width
      << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' '
      << height << "\" font-family=\"sans-serif\" font-size=\"" << FONT_SIZE
      << "\">\n"
      << "<title>Agents by what they do, per movement tick</title>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\""
      << colour(inspector::PANEL_BACKGROUND) << "\"/>\n";

  // The legend, which names the side axis too.
  svg << "<g fill=\"" << AXIS << "\">\n";
  text(svg, 12, 24, "agents:");
  double legend_x = 80;
  for (const inspector::ChartBand& band : inspector::chart_bands()) {
    svg << "<rect x=\"" << number(legend_x) << "\" y=\"12\" width=\"14\" "
        << "height=\"14\" fill=\"" << colour(band.colour) << "\"/>\n";
    text(svg, legend_x + 20, 24, band.name);
    // The width of the text cannot be measured here, so 9 units per character are assumed, plus 20
    // for the swatch and its gap and 16 before the next entry. A name of six letters moves on by
    // 90.
    legend_x +=
        20 + 9.0 * static_cast<double>(std::string(band.name).size()) + 16;
  }
  // The lines drawn over the bands, under the bands' names.
  const inspector::ChartBand& missed = inspector::chart_missed_line();
  // Back to the first entry's x for the second legend row, whose marks are centred on y = 39.
  legend_x = 80;
  svg << "<line x1=\"" << number(legend_x) << "\" y1=\"39\" x2=\""
      << number(legend_x + 14) << "\" y2=\"39\" stroke=\""
      << colour(missed.colour) << "\" stroke-width=\"2\"/>\n";
  text(svg, legend_x + 20, 44, missed.name);
  legend_x +=
      20 + 9.0 * static_cast<double>(std::string(missed.name).size()) + 16;
  svg << "<rect x=\"" << number(legend_x) << "\" y=\"32\" width=\"2\" "
      << "height=\"14\" fill=\"#ffffff\"/>\n";
  text(svg, legend_x + 8, 44, "goal changed");
  svg << "</g>\n";

  // One rectangle per band and tick, each tick plot_w / ticks wide.
  const double column =
      rows.empty() ? 0 : plot_w / static_cast<double>(rows.size());
  for (const inspector::ChartBand& band : inspector::chart_bands()) {
    svg << "<g fill=\"" << colour(band.colour)
        << "\" shape-rendering=\"crispEdges\">\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // The bands are stacked in the order of chart_bands(), so each starts at the sum of those
      // before it. With counts 30 and 20, the second band reaches from 30 to 50 agents.
      std::int32_t below = 0;
      for (const inspector::ChartBand& b : inspector::chart_bands()) {
        // The band is recognised by its address, so chart_bands() must give the same elements on
        // every call. With copies the loop would not stop here and would add up all the bands.
        if (&b == &band) break;
        below += rows[r].*b.count;
      }
      const std::int32_t count = rows[r].*band.count;
      if (count == 0) continue;
      // SVG's y grows downwards, so the top edge is the bottom minus the stacked height. plot_h is
      // a double, which keeps the division from being cut to whole numbers.
      const double y1 =
          bottom - (below + count) * plot_h / harness::AGENT_COUNT;
      // A hair wider than the column, so that no seam shows between ticks.
      svg << "<rect x=\"" << number(left + static_cast<double>(r) * column)
          << "\" y=\"" << number(y1) << "\" width=\"" << number(column + 0.05)
          << "\" height=\"" << number(count * plot_h / harness::AGENT_COUNT)
          << "\"/>\n";
    }
    svg << "</g>\n";
  }
  svg << "<g stroke=\"#ffffff\" stroke-width=\"1\">\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].goal_changed) continue;
    // The mark stands at the left edge of the tick's column. It is written after the bands because
    // SVG paints later elements over earlier ones.
    const double x = left + static_cast<double>(r) * column;
    svg << "<line x1=\"" << number(x) << "\" y1=\"" << number(top) << "\" x2=\""
        << number(x) << "\" y2=\"" << number(bottom) << "\"/>\n";
  }
  svg << "</g>\n";
  // The missed count as a line at its height over each tick's column, one
  // polyline for each run of ticks with any.
  svg << "<g class=\"reachable-missed\" fill=\"none\" stroke=\""
      << colour(missed.colour) << "\" stroke-width=\"2\">\n";
  // The loop has no step of its own: r moves on either past a tick without a count or inside the
  // run below, which leaves it at the first tick after the run.
  for (std::size_t r = 0; r < rows.size();) {
    if (rows[r].*missed.count <= 0) {
      ++r;
      continue;
    }
    svg << "<polyline points=\"";
    // Each tick adds two points at one height, the left and right edge of its column, so the line
    // climbs in steps. Counts of 0, 3, 5, 0 give a single polyline of four points.
    for (bool first = true; r < rows.size() && rows[r].*missed.count > 0;
         ++r, first = false) {
      const double y =
          bottom - rows[r].*missed.count * plot_h / harness::AGENT_COUNT;
      const double x = left + static_cast<double>(r) * column;
      svg << (first ? "" : " ") << number(x) << ',' << number(y) << ' '
          << number(x + column) << ',' << number(y);
    }
    svg << "\"/>\n";
  }
  svg << "</g>\n";

  // The axes: agents 0, 50, 100 up the side; ticks along the bottom.
  svg << "<g stroke=\"" << AXIS << "\" stroke-width=\"2\" fill=\"none\">\n"
      << "<polyline points=\"" << number(left) << ',' << number(top) << ' '
      << number(left) << ',' << number(bottom) << ' ' << number(right) << ','
      << number(bottom) << "\"/>\n</g>\n";
  svg << "<g fill=\"" << AXIS << "\">\n";
  for (const int agents : {0, 50, 100}) {
    // The same scale as the bands, so the labels match their heights. The 5 added below lowers the
    // baseline to centre the digits on that height.
    const double at = bottom - agents * plot_h / harness::AGENT_COUNT;
    text(svg, left - 8, at + 5, std::to_string(agents), "end");
  }
  for (const std::size_t r : inspector::tick_axis_rows(rows.size())) {
    // Half a column more puts the number under the middle of its tick: with 10 rows in a plot 732
    // wide, the first label stands at 52 + 36.6 = 88.6.
    const double x = left + (static_cast<double>(r) + 0.5) * column;
    // The label is the tick stored in the row, not the row's index.
    text(svg, x, bottom + 20, std::to_string(rows[r].tick), "middle");
  }
  text(svg, left + plot_w / 2, bottom + 42, "movement tick", "middle");
  svg << "</g>\n</svg>\n";
  return svg.str();
}

}  // namespace figures
