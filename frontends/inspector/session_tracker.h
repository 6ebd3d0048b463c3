// Follows a session from check to check: which mode the program is in, when
// a movement tick ran, and what each agent's step did in the last one. It
// only reads: counters of the emulated PC, the mouse state the program last
// polled and the agent table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontends/inspector/view_model.h"
#include "frontends/inspector/world_snapshot.h"

namespace inspector {

// The program's mode. Both modes poll the mouse in every pass that finds no
// key; the pass that takes a key returns from its mode before the poll. So
// a pass without a poll switched the mode, and a pass in simulation mode
// with a cursor hide in it ran a movement tick. Without a mouse driver the
// program polls nothing and the mode is not known.
enum class Mode : std::uint8_t { not_known, edit, simulation, ended };
std::string_view mode_name(Mode mode);

// What the tracker reads of the machine at a check.
struct MachineReading {
  std::int64_t checks_answered = 0;  // checks for a key before this one
  int polls = 0;                     // mouse driver function 3 calls
  int hides = 0;                     // mouse driver function 2 calls
  int video_mode = 0;
  bool driver_present = false;  // as the program's mouse reset found it
  // The mouse as the program's last poll saw it.
  std::int32_t mouse_x = 0;
  std::int32_t mouse_y = 0;
  bool mouse_left = false;
};
MachineReading read_machine();

// One movement tick as the tracker saw it.
struct TickReport {
  std::int64_t number = 0;  // 1 for the first tick seen; 0 before any
  bool retargeted = false;  // the same pass re-aimed every agent first
  std::array<StepOutcome, handrail::AGENT_COUNT + 1> outcomes{};  // by id

  // Ids 1..100 whose step had this outcome, in increasing order.
  std::vector<std::int32_t> ids_with(StepOutcome outcome) const;
};

class SessionTracker {
 public:
  // Call at the start of every check for a key, before the front end feeds
  // its input for that check: the reading then shows what the pass just
  // ended saw. A tracker must see every check from the program's first on
  // to know the mode; one started later shows not_known, since a switch
  // says only that the mode changed, not from which.
  void at_check(const MachineReading& reading, const AgentTable& agents);
  // The same with the machine and the live agent table.
  void at_check();

  Mode mode() const { return mode_; }
  // Whether the pass that ended at this check ran a movement tick.
  bool last_pass_ticked() const { return last_pass_ticked_; }
  std::int64_t ticks_seen() const { return last_tick_.number; }
  const TickReport& last_tick() const { return last_tick_; }

 private:
  // agents() gives the table at this check; it is asked only when needed.
  template <typename Agents>
  void advance(const MachineReading& reading, const Agents& agents);
  template <typename Agents>
  void after_pass(const MachineReading& reading, const Agents& agents);

  bool started_ = false;
  Mode mode_ = Mode::not_known;
  bool last_pass_ticked_ = false;
  MachineReading previous_{};
  AgentTable previous_agents_{};
  AgentTable live_agents_{};  // at_check()'s copy of the live table
  TickReport last_tick_{};
};

}  // namespace inspector
