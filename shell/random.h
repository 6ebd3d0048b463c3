// The program's own pseudo-random generator: a fixed linear congruential
// rule from a fixed seed, so every run places the agents alike.
#pragma once

#include <cstdint>

namespace handrail {

extern std::uint32_t random_state;  // starts at 1, never reseeded

// One step of the generator: a value 0..32767. Used by placement only.
std::int32_t next_random();

}  // namespace handrail
