// Runs the real program from power-on with a test in the front end's seat:
// the test acts at every check for a key, before it is answered.
#pragma once

#include <cstdint>
#include <functional>

namespace test_support {

// at_check(n) runs at the start of check n (1, 2, ...). The program runs
// until it ends; a run that has not ended after a million checks is typed
// Esc at every later check and fails the test. before_start runs after
// power-on, before the program starts (to unplug the mouse, say).
void run_program(const std::function<void(std::int64_t check)>& at_check,
                 const std::function<void()>& before_start = {});

}  // namespace test_support
