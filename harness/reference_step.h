// The navigation's reference form run on a copy of the world, for code
// outside the program that retraces a movement tick (the inspector's tick
// replay): the plain rules themselves rather than a copy of them, with a
// watch that is told what each step computed on the way.
#pragma once

#include <cstdint>

#include "harness/world_snapshot.h"

namespace harness {

// Which way an agent step went, as the reference tells it; an agent at rest
// is not told. The program's names and values.
constexpr std::int32_t STEP_ALONG_LEG = 1;         // moved along its leg
constexpr std::int32_t STEP_GOAL_IN_OBSTACLE = 2;  // gave up: goal marked
constexpr std::int32_t STEP_NO_ROUTE = 3;          // both probes: no route
constexpr std::int32_t STEP_DETOUR = 4;            // took a side's first step
constexpr std::int32_t STEP_LINE_CLEAR = 5;        // following: new leg
constexpr std::int32_t STEP_NO_WALL_STEP = 6;      // following: new leg
constexpr std::int32_t STEP_LEAVES_INTERIOR = 7;   // following: gave up
constexpr std::int32_t STEP_ALONG_WALL = 8;        // one wall step

// What one step tells while it runs; each call ignores it unless overridden.
class StepWatch {
 public:
  // The step marked the obstacle holding (x, y).
  virtual void marked(std::int32_t x, std::int32_t y);
  // A probe of side (FOLLOW_LEFT, then FOLLOW_RIGHT) took a wall step to
  // (x, y) with heading, told before the cell is tested.
  virtual void probe_stepped(std::int32_t side, std::int32_t x, std::int32_t y,
                             std::int32_t heading);
  // Both probes' results, as the step compares them.
  virtual void probes_counted(std::int32_t left_count,
                              std::int32_t right_count);
  // The step's way, one of the STEP_ values.
  virtual void step_taken(std::int32_t how);
  // Agent id's step begins; told by reference_agent_steps only.
  virtual void step_began(std::int32_t id);

 protected:
  ~StepWatch() = default;
};

// Agent id's step by the reference, on world's occupancy grid, mark grid and
// agent table in place of the program's; world is as the tick left it
// before id's turn (its marks cleared when the tick began). watch, when not
// null, is told what the step computes. The program's tables and screen are
// as they were before the call. Call only between passes.
void reference_agent_step(WorldSnapshot& world, std::int32_t id,
                          StepWatch* watch);

// The steps of agents first..last in id order, so, in one lending of the
// tables; watch, when not null, is told of every step.
void reference_agent_steps(WorldSnapshot& world, std::int32_t first,
                           std::int32_t last, StepWatch* watch = nullptr);

}  // namespace harness
