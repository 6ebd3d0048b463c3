// Saving, restoring and comparing the world.
#include "tests/support/saved_world.h"

#include <cstring>

#include "devices/mouse.h"
#include "devices/screen.h"
#include "navigation/mark_clearing.h"
#include "shell/world_state.h"

namespace arena {

using harness::AGENT_COUNT;
using harness::ARENA_HEIGHT;
using harness::ARENA_WIDTH;

// Copies the world out, puts it back, and tells two copies apart. save_world and restore_world
// carry the same grids, agents and pixels in opposite directions, each with the mouse cursor
// hidden during the copy. first_difference touches only saved copies: it compares occupancy,
// marks, agents and then pixels, and returns at the first mismatch, worded by the helpers before
// it.
void save_world(SavedWorld& into) {
  handrail::mouse_hide();
  harness::take_snapshot(into.world);
  std::memcpy(into.screen.data(), pc::frame_buffer(), into.screen.size());
  handrail::mouse_show();
}

void restore_world(const SavedWorld& saved) {
  // The harness checks that its tables are laid out as the program's.
  static_assert(sizeof saved.world.occupancy ==
                sizeof handrail::occupancy_grid);
  // The copies below take their length from the program's tables, so a snapshot table of another
  // size would be read past its end or copied in part; these checks stop the build instead.
  static_assert(sizeof saved.world.marks == sizeof handrail::mark_grid);
  static_assert(sizeof saved.world.agents == sizeof handrail::agents);
  handrail::mouse_hide();
  std::memcpy(handrail::occupancy_grid, saved.world.occupancy.data(),
              sizeof handrail::occupancy_grid);
  std::memcpy(handrail::mark_grid, saved.world.marks.data(),
              sizeof handrail::mark_grid);
  // The marks were just replaced by a raw copy, not by the navigation's own writes, so it is told
  // of the change here.
  handrail::marks_written_elsewhere();
  std::memcpy(handrail::agents, saved.world.agents.data(),
              sizeof handrail::agents);
  std::memcpy(handrail::VIDEO_BASE, saved.screen.data(), saved.screen.size());
  handrail::mouse_show();
}

namespace {

std::string cell_name(const char* grid, std::int32_t x, std::int32_t y,
                      std::int32_t expected, std::int32_t actual) {
  return std::string(grid) + " (" + std::to_string(x) + ", " +
         std::to_string(y) + "): expected " + std::to_string(expected) +
         ", got " + std::to_string(actual);
}

std::string grid_difference(const char* name, const harness::Grid& expected,
                            const harness::Grid& actual) {
  // Goes column by column, so the cell reported is the one with the smallest x, and the smallest y
  // within that column, however index() arranges the cells.
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      const std::size_t i = harness::WorldSnapshot::index(x, y);
      if (expected[i] != actual[i]) {
        return cell_name(name, x, y, expected[i], actual[i]);
      }
    }
  }
  return "";
}

std::string agent_difference(const harness::Agent& expected,
                             const harness::Agent& actual, std::int32_t id) {
  struct Field {
    const char* name;
    std::int32_t harness::Agent::*member;
  };
  using A = harness::Agent;
  constexpr Field FIELDS[] = {{"x", &A::x},
                              {"y", &A::y},
                              {"leg_x", &A::leg_x},
                              {"leg_y", &A::leg_y},
                              {"goal_x", &A::goal_x},
                              {"goal_y", &A::goal_y},
                              {"wall_x", &A::wall_x},
                              {"wall_y", &A::wall_y},
                              {"heading", &A::heading},
                              {"follow", &A::follow},
                              {"leg_steps", &A::leg_steps}};
  // The table's eleven 4-byte entries must add up to the whole struct, 44 bytes. An Agent that
  // gains a field fails to compile here, where it would otherwise go uncompared.
  static_assert(sizeof FIELDS / sizeof FIELDS[0] * sizeof(std::int32_t) ==
                sizeof(A));
  for (const Field& field : FIELDS) {
    if (expected.*field.member != actual.*field.member) {
      return "agent " + std::to_string(id) + " " + field.name + ": expected " +
             std::to_string(expected.*field.member) + ", got " +
             std::to_string(actual.*field.member);
    }
  }
  return "";
}

}  // namespace

std::string first_difference(const SavedWorld& expected,
                             const SavedWorld& actual) {
  std::string difference = grid_difference(
      "occupancy", expected.world.occupancy, actual.world.occupancy);
  if (!difference.empty()) return difference;
  difference =
      grid_difference("mark", expected.world.marks, actual.world.marks);
  if (!difference.empty()) return difference;
  // Agent ids start at 1, so slot 0 is left out of the comparison, although restore_world copies
  // it with the rest of the table.
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    difference = agent_difference(expected.world.agents[id],
                                  actual.world.agents[id], id);
    if (!difference.empty()) return difference;
  }
  for (std::size_t i = 0; i < expected.screen.size(); ++i) {
    if (expected.screen[i] != actual.screen[i]) {
      // The screen is one byte per pixel, row after row, so the remainder is x and the quotient is
      // y: with a width of 320, index 645 is pixel (5, 2).
      return "pixel (" + std::to_string(i % pc::SCREEN_WIDTH_PIXELS) + ", " +
             std::to_string(i / pc::SCREEN_WIDTH_PIXELS) + "): expected " +
             std::to_string(expected.screen[i]) + ", got " +
             std::to_string(actual.screen[i]);
    }
  }
  return "";
}

}  // namespace arena
