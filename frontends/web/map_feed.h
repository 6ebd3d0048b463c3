// The page's World menu in the program: a world (a generated maze, a map
// file, a picture) drawn into the running program as a person would, by a
// replay script fed through the machine's input. It switches to edit mode
// first with a key when the program is in simulation mode, erases the walls
// that are not the map's, and draws the rest; the agents' cells stay free.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontends/input/machine_input.h"
#include "frontends/input/script_feeder.h"
#include "frontends/inspector/session_tracker.h"
#include "tools/maps/grid_map.h"

namespace web {

class WorldFeed {
 public:
  // Feeds the drawing's lines for this check; true while a drawing runs (the
  // person's input then waits).
  bool feed(std::int64_t check, input::MachineInput& machine);
  bool drawing() const { return feeder_ != nullptr; }

  // Starts drawing the arena-sized map into the program, now in this mode
  // (as its front end worked it out). Refused (false, with why) while a
  // drawing runs, before the program has shown its arena, after it ended.
  bool start(const maps::GridMap& arena, inspector::Mode mode,
             std::string& why);

  // Starts erasing every wall, as a person would with the right button, in
  // edit mode. Refused (false, with why) while a drawing runs or when there
  // are no walls.
  bool clear(std::string& why);

  // Cells under agents that the last drawing had to leave free.
  std::int32_t left_free() const { return left_free_; }

 private:
  std::unique_ptr<input::ScriptFeeder> feeder_;
  std::int32_t left_free_ = 0;
};

// The walls the program holds now, as an arena-sized map (the ring walled).
maps::GridMap walls_now();

// The arena as the screen shows it, a line a row: '@' a wall's colour, 'A'
// an agent's, '.' anything else (the frame's ring as '@'). The mouse cursor
// is left out.
std::string screen_cells();

}  // namespace web
