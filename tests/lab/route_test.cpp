// Shortest routes against a plain search written here, and each agent's
// route in a real session against the program's own agent table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/inspector/live_view.h"
#include "frontends/inspector/route_report.h"
#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/shortest_route.h"
#include "frontends/inspector/timeline.h"
#include "harness/world_snapshot.h"
#include "tools/figures/svg_chart.h"
#include "tools/lab/goal_session.h"
#include "tools/maps/map_file.h"
#include "tools/maps/program_run.h"
#include "tools/replay/runner.h"

namespace {

using inspector::Cell;
using inspector::RouteField;
using inspector::UNREACHABLE;

// Moves from every cell to goal by the plainest breadth-first search: any
// of the eight neighbours that is an interior cell and no wall, corners
// passed freely.
std::vector<int> plain_search(const std::vector<std::string>& rows, Cell goal) {
  const int w = harness::ARENA_WIDTH, h = harness::ARENA_HEIGHT;
  std::vector<int> steps(static_cast<std::size_t>(w * h), -1);
  const auto wall = [&](int x, int y) {
    return y < static_cast<int>(rows.size()) &&
           x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()) &&
           rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] ==
               '#';
  };
  const auto open = [&](int x, int y) {
    return x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2 && !wall(x, y);
  };
  if (!open(goal.x, goal.y)) return steps;
  std::deque<Cell> queue{goal};
  steps[static_cast<std::size_t>(goal.y * w + goal.x)] = 0;
  while (!queue.empty()) {
    const Cell c = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = c.x + dx, y = c.y + dy;
        if ((dx == 0 && dy == 0) || !open(x, y)) continue;
        int& s = steps[static_cast<std::size_t>(y * w + x)];
        if (s >= 0) continue;
        s = steps[static_cast<std::size_t>(c.y * w + c.x)] + 1;
        queue.push_back({x, y});
      }
    }
  }
  return steps;
}

harness::Grid grid_of(const std::vector<std::string>& rows) {
  harness::Grid grid{};
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      grid[harness::WorldSnapshot::index(static_cast<std::int32_t>(x),
                                         static_cast<std::int32_t>(y))] =
          c == '#'   ? harness::WALL_CELL
          : c == 'a' ? 7
                     : 0;
    }
  }
  return grid;
}

struct Arena {
  const char* name;
  std::vector<std::string> rows;  // from (0, 0); '#' wall, 'a' an agent
  Cell goal;
  Cell from;
  std::int32_t expected;  // steps from `from`, or UNREACHABLE
};

class ShortestRoutes : public ::testing::TestWithParam<Arena> {};

TEST_P(ShortestRoutes, AgreeWithAPlainSearchEverywhere) {
  const Arena& arena = GetParam();
  const RouteField field(grid_of(arena.rows), arena.goal);
  const std::vector<int> plain = plain_search(arena.rows, arena.goal);
  for (int y = 0; y < harness::ARENA_HEIGHT; ++y) {
    for (int x = 0; x < harness::ARENA_WIDTH; ++x) {
      ASSERT_EQ(field.steps_from({x, y}),
                plain[static_cast<std::size_t>(y * harness::ARENA_WIDTH + x)])
          << "cell " << x << "," << y;
    }
  }
  EXPECT_EQ(field.steps_from(arena.from), arena.expected);
  // The route: one move a step through free interior cells, ending on the
  // goal, as long as the count says.
  const std::vector<Cell> route = field.route_from(arena.from);
  if (arena.expected == UNREACHABLE) {
    EXPECT_TRUE(route.empty());
    return;
  }
  ASSERT_EQ(route.size(), static_cast<std::size_t>(arena.expected) + 1);
  EXPECT_EQ(route.front(), arena.from);
  EXPECT_EQ(route.back(), arena.goal);
  for (std::size_t i = 1; i < route.size(); ++i) {
    EXPECT_LE(std::abs(route[i].x - route[i - 1].x), 1);
    EXPECT_LE(std::abs(route[i].y - route[i - 1].y), 1);
    EXPECT_NE(route[i], route[i - 1]);
    EXPECT_NE(plain[static_cast<std::size_t>(route[i].y * harness::ARENA_WIDTH +
                                             route[i].x)],
              -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    HandMade, ShortestRoutes,
    ::testing::Values(
        // Two walls that touch at a corner: one diagonal move between them.
        Arena{"corner", {"", "", "  #", "   #"}, {2, 3}, {3, 2}, 1},
        // A diagonal wall of corner-touching cells is no wall to a route:
        // through it at a corner, one move round the wall cell in the way.
        Arena{"diagonal_line",
              {"", " #", "  #", "   #", "    #", "     #", "      #"},
              {1, 5},
              {5, 1},
              5},
        // A closed room: its inside cannot be reached from outside.
        Arena{"closed_room",
              {"", "", "  #####", "  #   #", "  # . #", "  #   #", "  #####"},
              {4, 4},
              {10, 10},
              UNREACHABLE},
        // A goal inside a wall: reached from nowhere.
        Arena{"goal_in_wall",
              {"", "", "  ###", "  ###"},
              {3, 3},
              {8, 8},
              UNREACHABLE},
        // Agents are not walls: the route goes through the agent's cell.
        Arena{"agent_no_wall",
              {"", "", "#######", "  a    ", "#######"},
              {4, 3},
              {1, 3},
              3},
        // Round the end of a bar that reaches the top of the interior.
        Arena{"bar",
              {"", "     #", "     #", "     #", "     #", "     #"},
              {8, 3},
              {2, 3},
              6}),
    [](const auto& info) { return std::string(info.param.name); });

// The small map's session for a goal, run once: the program's agents dump
// at its end, and the tracker's view of it.
struct WatchedSession {
  std::vector<harness::Agent> dump;  // by id, from the agents dump
  inspector::SessionTracker tracker;
  harness::Grid walls{};
  lab::GoalResult swept;
};

std::string small_map() {
  return std::string(HANDRAIL_SOURCE_DIR) + "/tests/lab/small.map";
}

lab::MapStart small_start() {
  std::string error;
  const auto script =
      maps::start_script_for_map(small_map(), maps::Fit::center, "test", error);
  EXPECT_TRUE(script) << error;
  auto start = lab::read_map_start(script->text, error);
  EXPECT_TRUE(start) << error;
  return *start;
}

std::unique_ptr<WatchedSession> watch(const lab::MapStart& start, Cell goal) {
  auto watched = std::make_unique<WatchedSession>();
  watched->swept = lab::run_goal_session(start, {goal.x, goal.y}, 3000);
  std::istringstream script(
      lab::session_script(start, {goal.x, goal.y}, watched->swept.checks));
  std::ostringstream out, err;
  const int status = replay::run_script(script, "session", out, err,
                                        [&] { watched->tracker.at_check(); });
  EXPECT_EQ(status, 0) << err.str();
  harness::copy_occupancy(watched->walls);
  std::istringstream dump(out.str());
  std::string line;
  while (std::getline(dump, line) && line != "agents") {
  }
  watched->dump.resize(harness::AGENT_COUNT + 1);
  for (int id = 1; id <= harness::AGENT_COUNT; ++id) {
    int read_id = 0;
    harness::Agent& a = watched->dump[static_cast<std::size_t>(id)];
    dump >> read_id >> a.x >> a.y >> a.leg_x >> a.leg_y >> a.goal_x >>
        a.goal_y >> a.wall_x >> a.wall_y >> a.heading >> a.follow >>
        a.leg_steps;
    EXPECT_EQ(read_id, id);
  }
  return watched;
}

// The report's fields by name, one map a line.
std::vector<std::vector<std::string>> report_rows(
    const inspector::SessionTracker& tracker,
    const std::vector<harness::Agent>& dump) {
  harness::AgentTable end{};
  for (std::size_t i = 0; i < end.size(); ++i) end[i] = dump[i];
  std::ostringstream csv;
  inspector::write_route_report(csv, tracker.routes(), end);
  std::istringstream in(csv.str());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line,
            "id,start_x,start_y,goal_x,goal_y,outcome,tick,steps,shortest,"
            "ratio,end_x,end_y,in_crowd");
  while (std::getline(in, line)) {
    std::vector<std::string> fields(1);
    for (char c : line) {
      if (c == ',') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    rows.push_back(fields);
  }
  return rows;
}

// Goals of the small map: beside the bar, in the open, inside the closed
// room (free, but walled round), on a wall.
const Cell GOALS[] = {{51, 60}, {90, 100}, {66, 75}, {52, 60}};

TEST(AgentRoutes, ReportAgreesWithTheAgentsDumpAndThePlainSearch) {
  const lab::MapStart start = small_start();
  const std::vector<maps::Cell> starts = maps::agent_start_cells();
  for (const Cell goal : GOALS) {
    SCOPED_TRACE(testing::Message() << "goal " << goal.x << "," << goal.y);
    const auto watched = watch(start, goal);
    std::vector<std::string> rows_text;
    for (std::int32_t y = 0; y < harness::ARENA_HEIGHT; ++y) {
      std::string row;
      for (std::int32_t x = 0; x < harness::ARENA_WIDTH; ++x) {
        row += watched->walls[harness::WorldSnapshot::index(x, y)] ==
                       harness::WALL_CELL
                   ? '#'
                   : ' ';
      }
      rows_text.push_back(row);
    }
    const std::vector<int> plain = plain_search(rows_text, goal);
    const auto rows = report_rows(watched->tracker, watched->dump);
    ASSERT_EQ(rows.size(), 100u);
    // The crowd on the goal, from the dump: the agent on it, and agents
    // touching the crowd at a side or a corner, again and again.
    std::vector<bool> crowd(101, false);
    for (bool grew = true; grew;) {
      grew = false;
      for (int id = 1; id <= 100; ++id) {
        const harness::Agent& a = watched->dump[static_cast<std::size_t>(id)];
        bool joins = a.x == goal.x && a.y == goal.y;
        for (int other = 1; other <= 100 && !joins; ++other) {
          const harness::Agent& b =
              watched->dump[static_cast<std::size_t>(other)];
          joins = crowd[static_cast<std::size_t>(other)] &&
                  std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
        }
        if (joins && !crowd[static_cast<std::size_t>(id)]) {
          crowd[static_cast<std::size_t>(id)] = true;
          grew = true;
        }
      }
    }
    int arrived = 0, reachable = 0, in_crowd = 0, gave_up = 0;
    for (int id = 1; id <= 100; ++id) {
      const auto& r = rows[static_cast<std::size_t>(id - 1)];
      const harness::Agent& a = watched->dump[static_cast<std::size_t>(id)];
      ASSERT_EQ(r.size(), 13u);
      SCOPED_TRACE(testing::Message() << "agent " << id);
      EXPECT_EQ(r[0], std::to_string(id));
      // Every agent set out from its start cell for the goal.
      EXPECT_EQ(r[1],
                std::to_string(starts[static_cast<std::size_t>(id - 1)].x));
      EXPECT_EQ(r[2],
                std::to_string(starts[static_cast<std::size_t>(id - 1)].y));
      EXPECT_EQ(r[3], std::to_string(goal.x));
      EXPECT_EQ(r[4], std::to_string(goal.y));
      EXPECT_EQ(r[10], std::to_string(a.x));
      EXPECT_EQ(r[11], std::to_string(a.y));
      const bool on_goal = a.x == goal.x && a.y == goal.y;
      EXPECT_EQ(r[5] == "arrived", on_goal);
      if (r[5] == "gave-up") {
        EXPECT_EQ(a.goal_x, a.x);  // a give-up rests where it stood
        EXPECT_EQ(a.goal_y, a.y);
        EXPECT_EQ(r[12], crowd[static_cast<std::size_t>(id)] ? "1" : "0");
        ++(r[12] == "1" ? in_crowd : gave_up);
      } else {
        EXPECT_EQ(r[12], "0");
      }
      if (r[5] == "moving" || r[5] == "no-route") {
        EXPECT_EQ(a.goal_x, goal.x);
        EXPECT_EQ(a.goal_y, goal.y);
      }
      const int s = plain[static_cast<std::size_t>(
          std::stoi(r[2]) * harness::ARENA_WIDTH + std::stoi(r[1]))];
      EXPECT_EQ(r[8], s < 0 ? "unreachable" : std::to_string(s));
      if (on_goal && s > 0) {
        EXPECT_GE(std::stoi(r[7]), s);  // never shorter than the shortest
        EXPECT_FALSE(r[9].empty());
      }
      arrived += on_goal;
      reachable += s >= 0;
    }
    // The sweep's count for the goal, from its own run, agrees.
    EXPECT_EQ(watched->swept.arrived, arrived);
    EXPECT_EQ(watched->swept.reachable, reachable);
    EXPECT_EQ(watched->swept.in_crowd, in_crowd);
    EXPECT_EQ(watched->swept.gave_up + watched->swept.gave_up_at_edge, gave_up);
    EXPECT_EQ(watched->swept.arrived + watched->swept.in_crowd +
                  watched->swept.gave_up + watched->swept.gave_up_at_edge +
                  watched->swept.no_route + watched->swept.still_moving,
              100);
  }
}

// Beside the bar, the first agent on the goal joins the bar's obstacle:
// agents that meet the bar anywhere find the goal in what they mark and
// give up, far from a goal they could have reached; those that only meet
// the crowd on the goal give up in it, as near as they can come. The
// timeline counts the first kind only.
TEST(AgentRoutes, GivingUpWithTheGoalReachableIsCounted) {
  const auto beside = watch(small_start(), {51, 60});
  int missed = 0, in_crowd = 0;
  for (int id = 1; id <= 100; ++id) {
    const inspector::AgentRoute& route = beside->tracker.routes().route(id);
    if (route.outcome != inspector::RouteOutcome::gave_up) continue;
    EXPECT_TRUE(route.reachable());
    EXPECT_EQ(route.missed(), !route.in_crowd);
    ++(route.in_crowd ? in_crowd : missed);
  }
  EXPECT_GT(missed, 0);
  EXPECT_GT(in_crowd, 0);
  EXPECT_EQ(beside->tracker.last_row().reachable_missed, missed);
  // In the open, every agent but the first gives up in the crowd: no miss.
  const auto open = watch(small_start(), {90, 100});
  EXPECT_EQ(open->swept.in_crowd, 99);
  EXPECT_EQ(open->tracker.last_row().reachable_missed, 0);
  // Inside the closed room nobody can arrive, and nobody counts as a miss.
  const auto walled = watch(small_start(), {66, 75});
  EXPECT_EQ(walled->swept.reachable, 0);
  EXPECT_EQ(walled->tracker.last_row().reachable_missed, 0);
}

// The pixel row, from the top of a plot `height` high, at which the charts
// draw a count of agents: the bottom for 0, the top for all of them.
int count_row(std::int32_t count, int height) {
  return std::min(height - 1, height - count * height / harness::AGENT_COUNT);
}

// Beside the bar, the agents that give up with the goal reachable grow in
// number: every chart draws them as a line at their count over the stack,
// in its own colour, named in its legend, and nowhere where there are none.
TEST(AgentRoutes, TheChartsDrawTheMissedCountAsALine) {
  const lab::MapStart start = small_start();
  const Cell goal{51, 60};
  const lab::GoalResult swept =
      lab::run_goal_session(start, {goal.x, goal.y}, 3000);
  std::istringstream script(
      lab::session_script(start, {goal.x, goal.y}, swept.checks));
  inspector::SessionTracker tracker;
  inspector::LiveView view;
  std::vector<inspector::TimelineRow> rows;
  inspector::RgbImage strip_view;  // the live view at the last tick
  std::ostringstream out, err;
  ASSERT_EQ(replay::run_script(script, "session", out, err,
                               [&] {
                                 tracker.at_check();
                                 view.at_check(inspector::Clock::now());
                                 if (!tracker.last_pass_ticked()) return;
                                 rows.push_back(tracker.last_row());
                                 if (const auto* image = view.update(false)) {
                                   strip_view = *image;
                                 }
                               }),
            0)
      << err.str();
  ASSERT_LE(rows.size(), std::size_t{inspector::STRIP_TICKS});
  std::size_t with_misses = 0;
  for (const auto& row : rows) with_misses += row.reachable_missed > 0;
  ASSERT_GT(with_misses, 10u);
  ASSERT_LT(with_misses, rows.size()) << "the first ticks have none";
  const inspector::Rgb missed = inspector::chart_missed_line().colour;
  for (const auto& band : inspector::chart_bands()) {
    ASSERT_NE(band.colour, missed) << band.name;
  }
  const auto missed_in_column = [&](const inspector::RgbImage& image, int x,
                                    int top, int height) {
    for (int y = top; y < top + height; ++y) {
      if (image.at(x, y) == missed) return true;
    }
    return false;
  };

  // The live view's strip: a pixel column a tick, the newest on the right.
  ASSERT_EQ(strip_view.height(), inspector::VIEW_HEIGHT);
  const int strip_right = harness::ARENA_WIDTH * inspector::VIEW_ARENA_SCALE;
  const int first = strip_right - static_cast<int>(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int x = first + static_cast<int>(r);
    const std::int32_t count = rows[r].reachable_missed;
    SCOPED_TRACE(testing::Message()
                 << "tick " << rows[r].tick << ", " << count << " missed");
    if (count > 0) {
      EXPECT_EQ(strip_view.at(x, inspector::STRIP_TOP +
                                     count_row(count, inspector::STRIP_HEIGHT)),
                missed);
    } else {
      EXPECT_FALSE(missed_in_column(strip_view, x, inspector::STRIP_TOP,
                                    inspector::STRIP_HEIGHT));
    }
  }
  int strip_legend = 0;
  for (int y = inspector::STRIP_TOP - 12; y < inspector::STRIP_TOP; ++y) {
    for (int x = 0; x < strip_right; ++x) {
      strip_legend += strip_view.at(x, y) == missed;
    }
  }
  EXPECT_GT(strip_legend, 0) << "the strip's legend shows the line";

  // The PNG chart: the line is all that the misses add, in its colour, a
  // column or more for each tick with any; without them its colour is in
  // the legend only, above the plot.
  std::vector<inspector::TimelineRow> none = rows;
  for (auto& row : none) row.reachable_missed = 0;
  const inspector::RgbImage chart = inspector::session_chart(rows, 1000, 320);
  const inspector::RgbImage plain = inspector::session_chart(none, 1000, 320);
  int added = 0, legend_bottom = 0, legend = 0;
  for (int y = 0; y < chart.height(); ++y) {
    for (int x = 0; x < chart.width(); ++x) {
      if (plain.at(x, y) == missed) {
        ++legend;
        legend_bottom = std::max(legend_bottom, y);
      }
      if (chart.at(x, y) == plain.at(x, y)) continue;
      ++added;
      EXPECT_EQ(chart.at(x, y), missed) << "pixel " << x << "," << y;
    }
  }
  EXPECT_GT(legend, 0) << "the legend shows the line";
  EXPECT_LT(legend_bottom, 60) << "the line's colour in the plot";
  EXPECT_GE(added, static_cast<int>(with_misses) * 1000 /
                       static_cast<int>(rows.size()));

  // The SVG: one polyline a run of ticks with misses, each tick's count a
  // level across its column, on the agent axis the chart draws.
  const std::string svg = figures::session_chart_svg(rows, 1000, 320);
  std::smatch axis;
  ASSERT_TRUE(std::regex_search(
      svg, axis,
      std::regex("<polyline points=\"([0-9.]+),([0-9.]+) [0-9.]+,([0-9.]+) "
                 "([0-9.]+),[0-9.]+\"/>")))
      << svg;
  const double left = std::stod(axis[1]), top = std::stod(axis[2]);
  const double bottom = std::stod(axis[3]), right = std::stod(axis[4]);
  const double column = (right - left) / static_cast<double>(rows.size());
  const std::size_t group = svg.find("<g class=\"reachable-missed\"");
  ASSERT_NE(group, std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke=\"#28c8ff\"", group), std::string::npos);
  EXPECT_NE(svg.find(">gave up or no route, goal reachable</text>"),
            std::string::npos);
  const std::string lines = svg.substr(group, svg.find("</g>", group) - group);
  const std::regex polyline("<polyline points=\"([^\"]*)\"/>");
  std::vector<std::vector<std::pair<double, double>>> runs;
  for (auto it = std::sregex_iterator(lines.begin(), lines.end(), polyline);
       it != std::sregex_iterator(); ++it) {
    std::istringstream points((*it)[1].str());
    runs.emplace_back();
    double x = 0, y = 0;
    char comma = 0;
    while (points >> x >> comma >> y) runs.back().emplace_back(x, y);
  }
  std::size_t run = 0, point = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::int32_t count = rows[r].reachable_missed;
    if (count == 0) {
      if (point > 0) {  // the run before is over: every point of it seen
        ASSERT_LT(run, runs.size());
        EXPECT_EQ(runs[run].size(), point);
        ++run;
        point = 0;
      }
      continue;
    }
    SCOPED_TRACE(testing::Message() << "tick " << rows[r].tick);
    ASSERT_LT(run, runs.size());
    ASSERT_LT(point + 1, runs[run].size());
    const double level = bottom - count * (bottom - top) / 100;
    for (int end = 0; end < 2; ++end, ++point) {
      EXPECT_NEAR(runs[run][point].first,
                  left + (static_cast<double>(r) + end) * column, 0.01);
      EXPECT_NEAR(runs[run][point].second, level, 0.01);
    }
  }
  if (point > 0) {
    ASSERT_LT(run, runs.size());
    EXPECT_EQ(runs[run].size(), point);
    ++run;
  }
  EXPECT_EQ(runs.size(), run);
}

}  // namespace
