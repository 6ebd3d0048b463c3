// The program's entry, its start-up and its mode loop.
#pragma once

#include <cstdint>

namespace handrail {

constexpr std::int32_t KEY_ESCAPE = 0x011B;  // scan code 1, character 27

// The program: start-up, edit and simulation mode in turn until a mode
// returns KEY_ESCAPE, then shut-down. Returns when the program has ended.
int main();

// Puts agents 1..100 on free interior cells drawn by next_random, each at
// rest on its own cell and drawn in COLOUR_AGENT.
void place_agents();

// Edit mode, then simulation mode, and again, until Esc.
void run_mode_loop();

// What the run-time's start-up did before main: every global of the program
// back to its initial value (zero, and the generator's seed). A host that
// runs the program more than once in one process calls this before main.
void reset_program_globals();

}  // namespace handrail
