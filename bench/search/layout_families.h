// Families of layouts for the worst-case search, and the small changes its
// hill climbing makes. Each family aims at one way of making a tick costly:
// obstacles with many one-cell spans, probes that walk their whole limit,
// long line tests, agents that are part of the obstacles they meet.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/layouts/layout.h"

namespace bench {

using Random = std::mt19937;

struct Family {
  const char* name;
  Layout (*make)(Random&);
};

// stripes: horizontal one-cell stripes hung on vertical spines, slots
//   between them ending at the spines; comb: teeth on a base row; spiral:
//   a square spiral of one-cell walls; maze: one-cell corridors; crowd:
//   agents packed into the corridors of dead ends, so that they join the
//   walls they stand beside. Half of each family's goals are walled in.
const std::vector<Family>& layout_families();

// A random change: walls drawn or erased near others, agents moved to dead
// ends or other free cells, or the goal moved. Always a valid layout.
void mutate(Layout& layout, Random& random);

}  // namespace bench
