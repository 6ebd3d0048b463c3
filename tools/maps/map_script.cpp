// Writing the strokes that draw a map.
#include "tools/maps/map_script.h"

#include <algorithm>

namespace maps {
namespace {

// The button numbers that end a mouse line: left draws walls, right erases them, and 0 means both
// are up.
constexpr int BUTTON_LEFT = 1;
constexpr int BUTTON_RIGHT = 2;

// A stroke: cells next to each other along a row or a column, in order.
using Stroke = std::vector<Cell>;

// Maximal runs of the cells in set, along rows (across) or columns.
std::vector<Stroke> runs(const maps::GridMap& set, bool across) {
  std::vector<Stroke> strokes;
  const std::int32_t lines = across ? INTERIOR_HEIGHT : INTERIOR_WIDTH;
  const std::int32_t length = across ? INTERIOR_WIDTH : INTERIOR_HEIGHT;
  for (std::int32_t line = 1; line <= lines; ++line) {
    Stroke stroke;
    // Goes one step past the end of the line, so that a run reaching the last cell is closed by
    // the same branch as any other.
    for (std::int32_t along = 1; along <= length + 1; ++along) {
      const Cell cell = across ? Cell{along, line} : Cell{line, along};
      // The bound is tested first, so the extra step never reads a cell.
      if (along <= length && set.is_wall(cell.x, cell.y)) {
        stroke.push_back(cell);
      } else if (!stroke.empty()) {
        strokes.push_back(std::move(stroke));
        // A moved-from vector has unspecified contents; clearing it makes it a fresh, empty
        // stroke.
        stroke.clear();
      }
    }
  }
  return strokes;
}

// Strokes along the walls as a person draws them: the longest runs first,
// across or down, each taking the cells no longer run has taken.
std::vector<Stroke> longest_runs_first(const maps::GridMap& set) {
  std::vector<Stroke> candidates = runs(set, true);
  std::vector<Stroke> down = runs(set, false);
  candidates.insert(candidates.end(), down.begin(), down.end());
  // Stable, so among runs of equal length those across stay ahead of those down, and the same map
  // gives the same script every time.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const Stroke& a, const Stroke& b) { return a.size() > b.size(); });
  // Marks the cells already in a stroke, so that no cell is drawn twice where runs cross.
  maps::GridMap taken(ARENA_WIDTH, ARENA_HEIGHT);
  std::vector<Stroke> strokes;
  for (const Stroke& run : candidates) {
    Stroke stroke;
    for (const Cell& cell : run) {
      // A taken cell cuts the run in two. For a plus of two five-cell runs, the across run goes
      // first and takes the centre, leaving the down run as two strokes of two cells.
      if (!taken.is_wall(cell.x, cell.y)) {
        taken.set_wall(cell.x, cell.y, true);
        stroke.push_back(cell);
      } else if (!stroke.empty()) {
        strokes.push_back(std::move(stroke));
        stroke.clear();
      }
    }
    if (!stroke.empty()) strokes.push_back(std::move(stroke));
  }
  return strokes;
}

// The fewest strokes of three ways to cut the cells (all across, all down,
// longest runs first), drawn in reading order of their first cells.
std::vector<Stroke> strokes_of(const maps::GridMap& set) {
  // For that plus, all across and all down each need five strokes, and longest first needs three.
  // On a tie longest first is kept, as a replacement must be strictly smaller.
  std::vector<Stroke> strokes = longest_runs_first(set);
  for (std::vector<Stroke> other : {runs(set, true), runs(set, false)}) {
    if (other.size() < strokes.size()) strokes = std::move(other);
  }
  std::stable_sort(strokes.begin(), strokes.end(),
                   [](const Stroke& a, const Stroke& b) {
                     // front() needs a non-empty stroke, which holds because both ways of cutting
                     // store a stroke only when it has cells.
                     const Cell& p = a.front();
                     const Cell& q = b.front();
                     return p.y != q.y ? p.y < q.y : p.x < q.x;
                   });
  return strokes;
}

void write_strokes(const std::vector<Stroke>& strokes, int buttons,
                   std::string& text) {
  for (const Stroke& stroke : strokes) {
    for (const Cell& cell : stroke) {
      // Each cell gets a pass of its own. The buttons are not released here; make_map_script does
      // that once, after the last stroke.
      text += "mouse " + std::to_string(cell.x) + ' ' + std::to_string(cell.y) +
              ' ' + std::to_string(buttons) + "\npasses 1\n";
    }
  }
}

// A free arena-sized map, filled in as a set of cells.
maps::GridMap no_cells() { return maps::GridMap(ARENA_WIDTH, ARENA_HEIGHT); }

}  // namespace

std::string cell_list(const std::vector<Cell>& cells) {
  std::string text;
  for (const Cell& cell : cells) {
    if (!text.empty()) text += ' ';
    text += std::to_string(cell.x) + ',' + std::to_string(cell.y);
  }
  return text;
}

MapScript make_map_script(const MapScriptRequest& request) {
  maps::GridMap agent_cells = no_cells();
  for (const Cell& agent : request.agents) {
    // set_wall does not check its bounds, and only interior cells are compared below, so agents
    // elsewhere are left out.
    if (is_interior(agent.x, agent.y))
      agent_cells.set_wall(agent.x, agent.y, true);
  }
  MapScript script;
  maps::GridMap erase = no_cells();
  maps::GridMap draw = no_cells();
  // Compares the two maps over the interior alone; the ring is never drawn or erased. A cell that
  // is the same in both needs no stroke, and each other cell lands in just one of erase, draw and
  // under_agents.
  for (std::int32_t x = 1; x <= INTERIOR_WIDTH; ++x) {
    for (std::int32_t y = 1; y <= INTERIOR_HEIGHT; ++y) {
      const bool wanted = request.target.is_wall(x, y);
      const bool there = request.current.is_wall(x, y);
      // Erasing does not ask about agents; only a wall still to be drawn is held back because one
      // stands on its cell.
      if (there && !wanted) {
        erase.set_wall(x, y, true);
        ++script.erased;
      } else if (wanted && !there && agent_cells.is_wall(x, y)) {
        script.under_agents.push_back({x, y});
      } else if (wanted && !there) {
        draw.set_wall(x, y, true);
        ++script.drawn;
      }
    }
  }
  const std::vector<Stroke> erasing = strokes_of(erase);
  const std::vector<Stroke> drawing = strokes_of(draw);
  // Set before the text is built, since the summary comment and the closing release both use it.
  script.strokes = static_cast<std::int32_t>(erasing.size() + drawing.size());

  std::string& text = script.text;
  for (const std::string& comment : request.comments) {
    text += "# " + comment + '\n';
  }
  text += "# " + std::to_string(script.drawn) + " wall cells drawn and " +
          std::to_string(script.erased) + " erased, in " +
          std::to_string(script.strokes) + " strokes\n";
  if (!script.under_agents.empty()) {
    text += "# " + std::to_string(script.under_agents.size()) +
            " wall cells stay free, agents stand there: " +
            cell_list(script.under_agents) + '\n';
  }
  // The key must come before the strokes, as they are meant for edit mode.
  if (request.switch_to_edit_mode) {
    text += "key " + std::to_string(KEY_SPACE) +
            "  # space: to edit mode\npasses 1\n";
  }
  // Erasing is written first, so the script's last stroke is a drawing one whenever anything is
  // drawn.
  write_strokes(erasing, BUTTON_RIGHT, text);
  write_strokes(drawing, BUTTON_LEFT, text);
  // Releases the button on the cell where the mouse already is, so no further cell is touched.
  // With at least one stroke in all, erasing cannot be empty when drawing is; with none, no button
  // was pressed.
  if (script.strokes > 0) {
    const Cell last =
        drawing.empty() ? erasing.back().back() : drawing.back().back();
    text += "mouse " + std::to_string(last.x) + ' ' + std::to_string(last.y) +
            " 0\npasses 1\n";
  }
  return script;
}

}  // namespace maps
