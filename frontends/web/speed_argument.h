// The page's pace, from its address's ?speed= (handed in as "--speed N").
// No emscripten in here.
#pragma once

#include <string>

namespace web {

struct SpeedChoice {
  int passes_per_second;
  std::string problem;  // empty when the argument was good or absent
};

// "--speed N" among the arguments: N passes a second, a whole number in
// the range every front end accepts (0, as fast as possible, up to
// input::FASTEST_PASSES_PER_SECOND), in decimal digits only. Anything else
// runs at the default pace, with a problem that says what was given and what
// the page accepts.
SpeedChoice speed_from_arguments(int argc, const char* const* argv);

}  // namespace web
