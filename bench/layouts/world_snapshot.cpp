// World snapshots.
#include "bench/layouts/world_snapshot.h"

#include <cstring>

#include "devices/mouse.h"
#include "devices/screen.h"

namespace bench {

using namespace handrail;

// The cursor is hidden before the first copy and shown again after the last, so the copied screen
// is the picture beneath it. The calls must stay paired on every path.
void take_snapshot(WorldSnapshot& snapshot) {
  mouse_hide();
  // Each length comes from the snapshot's own array, so those arrays must keep the element type
  // and dimensions of the globals they mirror.
  std::memcpy(snapshot.occupancy, occupancy_grid, sizeof snapshot.occupancy);
  std::memcpy(snapshot.marks, mark_grid, sizeof snapshot.marks);
  std::memcpy(snapshot.agents, agents, sizeof snapshot.agents);
  std::memcpy(snapshot.screen, pc::frame_buffer(), sizeof snapshot.screen);
  mouse_show();
}

// The hide must come before the screen is overwritten: hiding afterwards would paint the
// background saved from the old picture onto the restored one. State outside these four blocks is
// left as it is.
void restore_snapshot(const WorldSnapshot& snapshot) {
  mouse_hide();
  std::memcpy(occupancy_grid, snapshot.occupancy, sizeof snapshot.occupancy);
  std::memcpy(mark_grid, snapshot.marks, sizeof snapshot.marks);
  std::memcpy(agents, snapshot.agents, sizeof snapshot.agents);
  std::memcpy(VIDEO_BASE, snapshot.screen, sizeof snapshot.screen);
  mouse_show();
}

namespace {

std::string cell_name(const char* grid, std::int32_t x, std::int32_t y,
                      std::int32_t expected, std::int32_t actual) {
  return std::string(grid) + " (" + std::to_string(x) + ", " +
         std::to_string(y) + "): expected " + std::to_string(expected) +
         ", got " + std::to_string(actual);
}

// Taking the grids as array references keeps both dimensions in the type, so a grid of another
// size does not compile. The scan runs column by column: a difference at (3, 100) is reported
// before one at (4, 0).
std::string grid_difference(
    const char* name, const std::int32_t (&expected)[ARENA_WIDTH][ARENA_HEIGHT],
    const std::int32_t (&actual)[ARENA_WIDTH][ARENA_HEIGHT]) {
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      if (expected[x][y] != actual[x][y]) {
        return cell_name(name, x, y, expected[x][y], actual[x][y]);
      }
    }
  }
  return "";
}

std::string agent_difference(const Agent& expected, const Agent& actual,
                             std::int32_t id) {
  // The names must follow the order in which Agent declares its fields. The size check below
  // catches an added or removed field, but not two that changed places.
  constexpr const char* FIELDS[11] = {"x",       "y",      "leg_x",    "leg_y",
                                      "goal_x",  "goal_y", "wall_x",   "wall_y",
                                      "heading", "follow", "leg_steps"};
  std::int32_t expected_fields[11];
  std::int32_t actual_fields[11];
  static_assert(sizeof expected_fields == sizeof(Agent));
  // Copying the bytes lets the fields be compared by index without reading an Agent through a
  // pointer of another type.
  std::memcpy(expected_fields, &expected, sizeof expected_fields);
  std::memcpy(actual_fields, &actual, sizeof actual_fields);
  for (std::int32_t i = 0; i < 11; ++i) {
    if (expected_fields[i] != actual_fields[i]) {
      return "agent " + std::to_string(id) + " " + FIELDS[i] + ": expected " +
             std::to_string(expected_fields[i]) + ", got " +
             std::to_string(actual_fields[i]);
    }
  }
  return "";
}

}  // namespace

std::string first_difference(const WorldSnapshot& expected,
                             const WorldSnapshot& actual) {
  std::string difference =
      grid_difference("occupancy", expected.occupancy, actual.occupancy);
  if (!difference.empty()) return difference;
  difference = grid_difference("mark", expected.marks, actual.marks);
  if (!difference.empty()) return difference;
  // Ids start at 1; record 0 is copied into a snapshot but not compared.
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    difference = agent_difference(expected.agents[id], actual.agents[id], id);
    if (!difference.empty()) return difference;
  }
  // One byte is one pixel, row after row, so byte SCREEN_WIDTH_PIXELS + 5 is reported as pixel (5,
  // 1).
  for (std::int32_t i = 0; i < pc::FRAME_BUFFER_BYTES; ++i) {
    if (expected.screen[i] != actual.screen[i]) {
      return "pixel (" + std::to_string(i % pc::SCREEN_WIDTH_PIXELS) + ", " +
             std::to_string(i / pc::SCREEN_WIDTH_PIXELS) + "): expected " +
             std::to_string(expected.screen[i]) + ", got " +
             std::to_string(actual.screen[i]);
    }
  }
  return "";
}

}  // namespace bench
