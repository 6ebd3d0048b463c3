// The placement generator.
#include "shell/random.h"

namespace handrail {

std::uint32_t random_state = 1;

std::int32_t next_random() {
  random_state = random_state * 1103515245u + 12345u;  // modulo 2^32
  return static_cast<std::int32_t>((random_state >> 16) & 0x7FFF);
}

}  // namespace handrail
