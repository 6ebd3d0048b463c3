// The reference's steps on a copy of the world: the copy and the program's
// tables trade places for the steps and trade back after them.
#include "harness/reference_step.h"

#include <array>
#include <cstring>

#include "devices/screen.h"
#include "navigation/reference/agent_step.h"
#include "navigation/reference/step_observer.h"
#include "shell/world_state.h"

namespace harness {

namespace reference = handrail::reference;

static_assert(STEP_ALONG_LEG == reference::STEP_ALONG_LEG);
static_assert(STEP_GOAL_IN_OBSTACLE == reference::STEP_GOAL_IN_OBSTACLE);
static_assert(STEP_NO_ROUTE == reference::STEP_NO_ROUTE);
static_assert(STEP_DETOUR == reference::STEP_DETOUR);
static_assert(STEP_LINE_CLEAR == reference::STEP_LINE_CLEAR);
static_assert(STEP_NO_WALL_STEP == reference::STEP_NO_WALL_STEP);
static_assert(STEP_LEAVES_INTERIOR == reference::STEP_LEAVES_INTERIOR);
static_assert(STEP_ALONG_WALL == reference::STEP_ALONG_WALL);

void StepWatch::marked(std::int32_t, std::int32_t) {}
void StepWatch::probe_stepped(std::int32_t, std::int32_t, std::int32_t,
                              std::int32_t) {}
void StepWatch::probes_counted(std::int32_t, std::int32_t) {}
void StepWatch::step_taken(std::int32_t) {}
void StepWatch::step_began(std::int32_t) {}

namespace {

// The watch behind the reference's plain hooks.
reference::StepObserver observer_for(StepWatch& watch) {
  return {
      &watch,
      [](void* context, std::int32_t x, std::int32_t y) {
        static_cast<StepWatch*>(context)->marked(x, y);
      },
      [](void* context, std::int32_t side, std::int32_t x, std::int32_t y,
         std::int32_t heading) {
        static_cast<StepWatch*>(context)->probe_stepped(side, x, y, heading);
      },
      [](void* context, std::int32_t left_count, std::int32_t right_count) {
        static_cast<StepWatch*>(context)->probes_counted(left_count,
                                                         right_count);
      },
      [](void* context, std::int32_t how) {
        static_cast<StepWatch*>(context)->step_taken(how);
      },
  };
}

// A world's grids and agents written into the program's tables, as
// take_snapshot reads them out.
void put_tables(const WorldSnapshot& world) {
  std::memcpy(handrail::occupancy_grid, world.occupancy.data(),
              sizeof handrail::occupancy_grid);
  std::memcpy(handrail::mark_grid, world.marks.data(),
              sizeof handrail::mark_grid);
  std::memcpy(handrail::agents, world.agents.data(), sizeof handrail::agents);
}

// The program's tables and the arena's pixels while a world stands in for
// them (not on the stack, which is small in the page).
struct Kept {
  WorldSnapshot tables;
  std::array<std::uint8_t, ARENA_WIDTH * ARENA_HEIGHT> arena_pixels;
};
Kept kept;

// The arena's pixels, one row of the screen at a time, out and back in.
void keep_arena_pixels() {
  for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
    std::memcpy(&kept.arena_pixels[static_cast<std::size_t>(y * ARENA_WIDTH)],
                handrail::VIDEO_BASE + y * handrail::SCREEN_WIDTH, ARENA_WIDTH);
  }
}

void put_back_arena_pixels() {
  for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
    std::memcpy(handrail::VIDEO_BASE + y * handrail::SCREEN_WIDTH,
                &kept.arena_pixels[static_cast<std::size_t>(y * ARENA_WIDTH)],
                ARENA_WIDTH);
  }
}

// The world stands in the program's tables while this lives; then the world
// takes what the steps left there, and the program's tables and the arena's
// pixels, which every step redraws, are put back.
class Borrowed {
 public:
  explicit Borrowed(WorldSnapshot& world) : world_(world) {
    take_snapshot(kept.tables);
    keep_arena_pixels();
    put_tables(world_);
  }
  ~Borrowed() {
    take_snapshot(world_);
    put_tables(kept.tables);
    put_back_arena_pixels();
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;

 private:
  WorldSnapshot& world_;
};

// The reference's watcher for as long as it lives, none again after.
class Watched {
 public:
  explicit Watched(StepWatch& watch) : observer_(observer_for(watch)) {
    reference::step_observer = &observer_;
  }
  ~Watched() { reference::step_observer = nullptr; }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

 private:
  const reference::StepObserver observer_;
};

}  // namespace

void reference_agent_step(WorldSnapshot& world, std::int32_t id,
                          StepWatch* watch) {
  const Borrowed borrowed(world);
  if (watch == nullptr) {
    reference::agent_step(id);
    return;
  }
  const Watched watched(*watch);
  reference::agent_step(id);
}

void reference_agent_steps(WorldSnapshot& world, std::int32_t first,
                           std::int32_t last, StepWatch* watch) {
  const Borrowed borrowed(world);
  if (watch == nullptr) {
    for (std::int32_t id = first; id <= last; ++id) reference::agent_step(id);
    return;
  }
  const Watched watched(*watch);
  for (std::int32_t id = first; id <= last; ++id) {
    watch->step_began(id);
    reference::agent_step(id);
  }
}

}  // namespace harness
