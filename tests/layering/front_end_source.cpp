// Compiled as a front end would be, to show what a front end can reach: the
// PC's face and the harness always; the program's own headers never.
#include "harness/run_program.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#ifdef REACH_INTO_THE_PROGRAM
#include "shell/world_state.h"
#endif

int front_end_sees_the_world() {
  return harness::ARENA_WIDTH + pc::SCREEN_WIDTH_PIXELS;
}
