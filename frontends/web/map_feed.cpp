// Drawing worlds into the running program from the page.
#include "frontends/web/map_feed.h"

#include <array>
#include <vector>

#include "frontends/input/wall_drawing.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace web {

// The feeder is the whole state of a drawing: start() or clear() makes it, this hands it each
// check, and its first false ends the drawing. That same check then returns false too, so the
// person's input gets it instead of losing a turn.
bool WorldFeed::feed(std::int64_t check, input::MachineInput& machine) {
  if (feeder_ == nullptr) return false;
  if (feeder_->feed(check, machine)) return true;
  feeder_.reset();
  return false;
}

bool WorldFeed::start(const maps::GridMap& arena, inspector::Mode mode,
                      std::string& why) {
  if (feeder_ != nullptr) {
    why = "a world is being drawn already";
    return false;
  }
  if (mode != inspector::Mode::edit && mode != inspector::Mode::simulation) {
    why = mode == inspector::Mode::ended ? "the program has ended"
                                         : "the program has not started yet";
    return false;
  }
  // The flag is true in simulation mode, where the script must first switch the program to edit
  // mode.
  input::WallDrawing drawing =
      input::drawing_to(arena, mode == inspector::Mode::simulation);
  left_free_ = drawing.left_free;
  if (drawing.commands.empty()) {  // made here, so never; but never fed half
    why = "the drawing's script could not be made";
    return false;
  }
  // The commands are moved out here, so whatever else is wanted from the drawing has to be read
  // before this.
  feeder_ = std::make_unique<input::ScriptFeeder>(std::move(drawing.commands));
  return true;
}

bool WorldFeed::clear(std::string& why) {
  if (feeder_ != nullptr) {
    why = "a world is being drawn already";
    return false;
  }
  // No mode is passed in, so the caller must make sure the program is in edit mode, as
  // WebFrontEnd::clear_walls does.
  input::WallDrawing drawing = input::clearing_walls(false);
  if (drawing.erased == 0) {
    why = "no walls to clear";
    return false;
  }
  // Replaces the count an earlier start() left behind.
  left_free_ = 0;
  feeder_ = std::make_unique<input::ScriptFeeder>(std::move(drawing.commands));
  return true;
}

maps::GridMap walls_now() { return input::walls_now(); }

std::string screen_cells() {
  std::vector<std::uint8_t> pixels(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(pixels.data());
  std::string cells;
  for (std::int32_t y = 0; y < harness::ARENA_HEIGHT; ++y) {
    for (std::int32_t x = 0; x < harness::ARENA_WIDTH; ++x) {
      // Rows are a full screen wide, not an arena wide: with 320-pixel rows, cell (3, 2) is at 2 *
      // 320 + 3 = 643.
      const std::uint8_t colour =
          pixels[static_cast<std::size_t>(y) * pc::SCREEN_WIDTH_PIXELS +
                 static_cast<std::size_t>(x)];
      // The ring goes by position, whatever colour is on the screen there.
      const bool ring = x == 0 || y == 0 || x == harness::ARENA_WIDTH - 1 ||
                        y == harness::ARENA_HEIGHT - 1;
      cells.push_back(ring || colour == harness::COLOUR_WALL ? '@'
                      : colour == harness::COLOUR_AGENT      ? 'A'
                                                             : '.');
    }
    cells.push_back('\n');
  }
  return cells;
}

}  // namespace web
