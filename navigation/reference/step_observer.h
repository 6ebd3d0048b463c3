// A watcher of the reference's agent step, for retracing a tick from
// outside (the inspector, through the harness): it is told what the step
// computed on the way and the records after it no longer show, namely where
// the obstacle was marked from, each probe's walk and count, and which way
// the step went. Nobody watches unless step_observer is set; watched or not,
// a step reads and writes the same cells and leaves the same world.
#pragma once

#include <cstdint>

namespace handrail::reference {

// Which way an agent step went: a row of its transition table. An agent at
// rest is not reported.
constexpr std::int32_t STEP_ALONG_LEG = 1;         // moved along its leg
constexpr std::int32_t STEP_GOAL_IN_OBSTACLE = 2;  // gave up: goal marked
constexpr std::int32_t STEP_NO_ROUTE = 3;          // both probes: no route
constexpr std::int32_t STEP_DETOUR = 4;            // took a side's first step
constexpr std::int32_t STEP_LINE_CLEAR = 5;        // following: new leg
constexpr std::int32_t STEP_NO_WALL_STEP = 6;      // following: new leg
constexpr std::int32_t STEP_LEAVES_INTERIOR = 7;   // following: gave up
constexpr std::int32_t STEP_ALONG_WALL = 8;        // one wall step

struct StepObserver {
  void* context;  // handed back to every call
  // The step marked the obstacle holding (x, y).
  void (*marked)(void* context, std::int32_t x, std::int32_t y);
  // A probe of side (FOLLOW_LEFT or FOLLOW_RIGHT) took a wall step to (x, y)
  // with heading; told before the cell is tested.
  void (*probe_stepped)(void* context, std::int32_t side, std::int32_t x,
                        std::int32_t y, std::int32_t heading);
  // Both probes' results, as the step compares them.
  void (*probes_counted)(void* context, std::int32_t left_count,
                         std::int32_t right_count);
  // The step's transition, one of the STEP_ values.
  void (*step_taken)(void* context, std::int32_t how);
};

// The watcher of every reference step from now on; nullptr: none.
extern const StepObserver* step_observer;

}  // namespace handrail::reference
