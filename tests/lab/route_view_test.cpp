// The chosen agent's route as the inspector shows it: the panel's lines
// for each way a route ends, and the layer's dots on the route's cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/inspector/overlay.h"
#include "frontends/inspector/panel.h"
#include "frontends/inspector/route_tracker.h"
#include "frontends/inspector/view_model.h"

namespace {

using inspector::AgentRoute;
using inspector::Cell;
using inspector::RouteOutcome;

// An empty arena but for a wall across column 20, rows 1..30; agent 1 set
// out from (10, 10) for (30, 10) and now stands at (15, 12).
struct Scene {
  harness::WorldSnapshot world{};
  AgentRoute route;
  Scene() {
    for (int y = 1; y <= 30; ++y) {
      world.occupancy[harness::WorldSnapshot::index(20, y)] =
          harness::WALL_CELL;
    }
    harness::Agent& a = world.agents[1];
    a = {15, 12, 15, 12, 15, 12, 0, 0, 0, harness::FOLLOW_NONE, 0};
    world.occupancy[harness::WorldSnapshot::index(15, 12)] = 1;
    route.origin = {10, 10};
    route.goal = {30, 10};
    route.field =
        std::make_shared<inspector::RouteField>(world.occupancy, route.goal);
    route.shortest = route.field->steps_from(route.origin);
    route.steps = 7;
    route.trail = {{10, 10}, {11, 10}, {12, 11}, {13, 12}, {14, 12}, {15, 12}};
  }
};

std::vector<std::string> texts(const Scene& scene) {
  inspector::AgentView chosen = inspector::view_agent(scene.world, 1);
  chosen.route = &scene.route;
  inspector::PanelInputs inputs;
  inputs.chosen = &chosen;
  std::vector<std::string> lines;
  for (const auto& line : inspector::panel_lines(inputs)) {
    lines.push_back(line.text);
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(RouteView, PanelSaysHowTheRouteEnded) {
  Scene scene;
  // Over the top of the wall is the border: round its foot, row 31, 21
  // moves down to it and 21 up again.
  ASSERT_EQ(scene.route.shortest, 21 + 21);
  const int from_here = scene.route.field->steps_from({15, 12});
  struct Case {
    RouteOutcome outcome;
    bool in_crowd;
    std::string said;
  } cases[] = {
      {RouteOutcome::moving, false, "on its way since tick 0"},
      {RouteOutcome::gave_up, false,
       "gave up, though the goal is reachable in " + std::to_string(from_here)},
      {RouteOutcome::gave_up, true,
       "gave up in the crowd on its goal, " + std::to_string(from_here) +
           " steps from"},
      {RouteOutcome::no_route, false, "found no route, though the goal is"},
      {RouteOutcome::stopped, false, "stopped before its goal"},
  };
  for (const Case& c : cases) {
    scene.route.outcome = c.outcome;
    scene.route.in_crowd = c.in_crowd;
    const auto lines = texts(scene);
    std::string joined;
    for (const auto& line : lines) {
      // Wrapped lines joined again, their indent dropped.
      const std::size_t text = line.find_first_not_of(' ');
      if (text != std::string::npos) joined += line.substr(text) + " ";
    }
    EXPECT_NE(joined.find(c.said), std::string::npos) << joined;
    EXPECT_TRUE(has_line(lines, "steps 7, shortest 42")) << joined;
    EXPECT_FALSE(has_line(lines, "ratio")) << joined;
  }
  scene.route.outcome = RouteOutcome::arrived;
  scene.route.steps = 63;
  scene.route.ended_in_tick = 60;
  const auto lines = texts(scene);
  EXPECT_TRUE(has_line(lines, "steps 63, shortest 42, ratio 1.50"));
  EXPECT_TRUE(has_line(lines, "arrived in tick 60"));
  // A goal walled off: said so, with no number of steps.
  scene.route.shortest = inspector::UNREACHABLE;
  scene.route.outcome = RouteOutcome::gave_up;
  scene.route.field = std::make_shared<inspector::RouteField>(
      scene.world.occupancy, Cell{20, 5});  // on the wall
  const auto walled = texts(scene);
  EXPECT_TRUE(has_line(walled, "shortest unreachable"));
  EXPECT_TRUE(has_line(walled, "the goal cannot be reached"));
}

TEST(RouteView, LayerDotsTheShortestRouteAndTheTrail) {
  Scene scene;
  scene.route.outcome = RouteOutcome::moving;
  inspector::AgentView chosen = inspector::view_agent(scene.world, 1);
  chosen.route = &scene.route;
  constexpr int SCALE = 8;
  const auto centre = [](const inspector::RgbImage& view, Cell cell) {
    return view.at(cell.x * SCALE + SCALE / 2, cell.y * SCALE + SCALE / 2);
  };
  inspector::Layers only_route{false, false, false, false,
                               false, false, false, true};
  inspector::RgbImage view(harness::ARENA_WIDTH * SCALE,
                           harness::ARENA_HEIGHT * SCALE);
  inspector::draw_layers(view, SCALE, scene.world, only_route, &chosen);
  const std::vector<Cell> shortest = scene.route.field->route_from({10, 10});
  // The route's cells not on the trail show its colour; the trail's, the
  // trail's (drawn over it); a cell on neither, nothing.
  for (const Cell& cell : shortest) {
    const bool on_trail =
        std::find(scene.route.trail.begin(), scene.route.trail.end(), cell) !=
        scene.route.trail.end();
    if (on_trail || cell == Cell{15, 12}) continue;  // the chosen's frame
    EXPECT_EQ(centre(view, cell), inspector::SHORTEST_ROUTE_COLOUR)
        << cell.x << "," << cell.y;
  }
  for (const Cell& cell : scene.route.trail) {
    if (cell == Cell{15, 12}) continue;
    EXPECT_EQ(centre(view, cell), inspector::TRAIL_COLOUR)
        << cell.x << "," << cell.y;
  }
  EXPECT_EQ(centre(view, {60, 60}), (inspector::Rgb{0, 0, 0}));
  // Without the layer, none of it.
  inspector::RgbImage bare(harness::ARENA_WIDTH * SCALE,
                           harness::ARENA_HEIGHT * SCALE);
  only_route.route = false;
  inspector::draw_layers(bare, SCALE, scene.world, only_route, &chosen);
  EXPECT_EQ(centre(bare, shortest[3]), (inspector::Rgb{0, 0, 0}));
  EXPECT_EQ(inspector::parse_layers("route")->route, true);
  EXPECT_EQ(inspector::parse_layers("none")->route, false);
}

}  // namespace
