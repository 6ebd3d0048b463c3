// A movement tick worked out again on a copy of the world as it was before
// the tick: the agents step in id order by the navigation's reference rules
// (through the harness), and the inspector learns what each step computed
// on the way, which the records after the tick no longer show: the obstacle
// the agent marked (all of it, before later agents marked over it), both
// probe walks with their counts and how each ended, and why a step gave up
// or left the wall.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"

namespace inspector {

// How a probe walk ended. Only clear_line gives a count below NO_ROUTE.
enum class ProbeEnd : std::uint8_t {
  clear_line,       // the line from its cell to the goal crosses no mark
  no_wall_step,     // no neighbour qualified for a wall step
  leaves_interior,  // its step went onto the border ring
  repeated_state,   // cell and heading seen before in this walk: a circle
  out_of_steps      // PROBE_LIMIT steps without a clear line
};

struct ProbeWalk {
  std::int32_t side = 0;    // harness::FOLLOW_LEFT or FOLLOW_RIGHT
  std::vector<Cell> cells;  // the walker's cell after each step, in order
  ProbeEnd end = ProbeEnd::out_of_steps;
  std::int32_t steps = 0;  // wall steps taken, the stopping one included
  std::int32_t count = 0;  // what the program compares: steps before the
                           // one that saw a clear line, or NO_ROUTE
};

// What one agent's step did, with the reason where the records alone leave
// it open.
enum class StepKind : std::uint8_t {
  resting,
  moved,
  arrived,
  gave_up_goal_in_obstacle,  // the goal was one of the cells it marked
  gave_up_leaving_interior,  // its next wall step would leave the interior
  no_route,                  // both probes found no route; a new leg here
  detour_left,
  detour_right,
  followed,
  new_leg_line_clear,    // while following: the line to the goal came clear
  new_leg_no_wall_step,  // while following: no wall step was found
};

struct StepStory {
  std::int32_t id = 0;
  harness::Agent before{};  // as the step found it
  harness::Agent after{};   // as the step left it
  StepKind kind = StepKind::resting;
  bool marked = false;  // the step marked an obstacle
  Cell marked_from{};   // the blocked leg cell, or the wall cell re-marked
  // Kept only when asked for: the marked cells in column order, and the
  // probes' walks (the counts and ends are kept always).
  std::vector<Cell> obstacle;
  std::optional<ProbeWalk> left;
  std::optional<ProbeWalk> right;
};

// The tracker's outcome for a step kind.
StepOutcome outcome_of(StepKind kind);

// A tick replayed one agent at a time on its own copies of the occupancy
// grid, the mark grid and the agent table; the live world is never read.
class TickReplay {
 public:
  // before: the occupancy grid and the agent table as the tick found them
  // (any retarget of the same pass already applied); its marks are ignored,
  // as the tick clears the mark grid first.
  explicit TickReplay(const harness::WorldSnapshot& before);
  ~TickReplay();

  // The id of the agent that steps next (1..100), 101 once all have.
  std::int32_t next_id() const { return next_id_; }
  // Steps the next agent. With detail, the story keeps the marked cells and
  // the probes' cells.
  StepStory step(bool detail);
  // Steps the agents from next_id() up to id - 1 at once, without stories.
  void step_to(std::int32_t id);
  // The same, keeping only each step's kind, by id (the others untouched).
  void step_to(std::int32_t id,
               std::array<StepKind, harness::AGENT_COUNT + 1>& kinds);

  // The world as the steps so far left it.
  const harness::WorldSnapshot& world() const { return *world_; }

  struct Scratch;  // the probes' working tables

 private:
  std::unique_ptr<harness::WorldSnapshot> world_;
  std::unique_ptr<Scratch> scratch_;
  std::int32_t next_id_ = 1;
};

// The story of agent id's step in the tick that started from before: the
// agents before it step first, as in the program.
StepStory explain_step(const harness::WorldSnapshot& before, std::int32_t id);

// "left: clear line after 14 steps", "right: no route, 500 steps",
// "right: repeated its state at step 37", "left: would leave the interior".
std::string probe_text(const ProbeWalk& walk);
// The decision and its rule: "right wins the tie", "left wins: 3 < 9", ...
std::string decision_text(const StepStory& story);
// Why the step ended as it did, for give-ups and new legs; "" otherwise.
std::string reason_text(StepKind kind);

}  // namespace inspector
