// Simulation mode: stops the agents on entry, sends them all to the cell
// under the mouse while the left button is held, and moves them one step
// each on every fifth pass.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

constexpr std::int32_t TICK_DIVIDER = 5;  // passes per movement tick

// Runs passes until a key is waiting; returns that key's code (0..65535).
// Entered and left with the cursor shown.
std::int32_t run_simulation_mode();

// The retarget of one agent: a fresh straight leg from its own cell to
// (goal_x, goal_y), whatever it was doing. Any record, also a copy.
void start_fresh_leg(Agent& agent, std::int32_t goal_x, std::int32_t goal_y);
// Every agent at rest on its own cell, on a fresh leg there.
void stop_all_agents();
// Every agent on a fresh straight leg from its own cell to (goal_x, goal_y),
// whatever it was doing.
void retarget_all_agents(std::int32_t goal_x, std::int32_t goal_y);
// One movement tick: cursor hidden, marks cleared, agents 1..100 stepped in
// order, cursor shown again.
void run_movement_tick();

}  // namespace handrail
