// Copies of the world state.
#include "frontends/inspector/world_snapshot.h"

#include <cstring>

namespace inspector {

// Copies the live tables byte for byte into snapshots. Each copy takes its length from the live
// table, so these checks stop the build if the occupancy or agent array here no longer matches in
// size.
static_assert(sizeof(Grid) == sizeof handrail::occupancy_grid);
static_assert(sizeof(AgentTable) == sizeof handrail::agents);

// Refills all three tables, so one snapshot can be reused.
void take_snapshot(WorldSnapshot& into) {
  copy_occupancy(into.occupancy);
  std::memcpy(into.marks.data(), handrail::mark_grid,
              sizeof handrail::mark_grid);
  copy_agents(into.agents);
}

WorldSnapshot take_snapshot() {
  WorldSnapshot snapshot;
  take_snapshot(snapshot);
  return snapshot;
}

void copy_occupancy(Grid& into) {
  std::memcpy(into.data(), handrail::occupancy_grid,
              sizeof handrail::occupancy_grid);
}

void copy_agents(AgentTable& into) {
  std::memcpy(into.data(), handrail::agents, sizeof handrail::agents);
}

}  // namespace inspector
