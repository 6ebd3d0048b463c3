// The session tracker.
#include "frontends/inspector/session_tracker.h"

#include "devices/mouse.h"
#include "pc/keyboard_bios.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"

namespace inspector {

namespace {

constexpr int POSITION_AND_BUTTONS = 3;
constexpr int HIDE_CURSOR = 2;

Mode other_mode(Mode mode) {
  switch (mode) {
    case Mode::edit: return Mode::simulation;
    case Mode::simulation: return Mode::edit;
    default: return mode;
  }
}

}  // namespace

std::string_view mode_name(Mode mode) {
  switch (mode) {
    case Mode::not_known: return "not known";
    case Mode::edit: return "edit";
    case Mode::simulation: return "simulation";
    case Mode::ended: return "ended";
  }
  return "?";
}

MachineReading read_machine() {
  MachineReading reading;
  reading.checks_answered = pc::key_checks_answered();
  reading.polls = pc::mouse_function_calls(POSITION_AND_BUTTONS);
  reading.hides = pc::mouse_function_calls(HIDE_CURSOR);
  reading.video_mode = pc::video_mode();
  reading.driver_present = handrail::mouse_driver_present;
  reading.mouse_x = handrail::mouse_x;
  reading.mouse_y = handrail::mouse_y;
  reading.mouse_left = handrail::mouse_left != 0;
  return reading;
}

std::vector<std::int32_t> TickReport::ids_with(StepOutcome outcome) const {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    if (outcomes[static_cast<std::size_t>(id)] == outcome) ids.push_back(id);
  }
  return ids;
}

// The agent table is copied only when a tick may be told from it: in
// simulation mode. A front end calls this at every pass, and most passes of
// a session go by in edit mode.
void SessionTracker::at_check() {
  bool copied = false;
  advance(read_machine(), [this, &copied]() -> const AgentTable& {
    if (!copied) copy_agents(live_agents_);
    copied = true;
    return live_agents_;
  });
}

void SessionTracker::at_check(const MachineReading& reading,
                              const AgentTable& agents) {
  advance(reading, [&agents]() -> const AgentTable& { return agents; });
}

template <typename Agents>
void SessionTracker::advance(const MachineReading& reading,
                             const Agents& agents) {
  last_pass_ticked_ = false;
  if (!started_) {
    started_ = true;
    // The program enters edit mode before its first check.
    mode_ = reading.checks_answered == 0 ? Mode::edit : Mode::not_known;
  } else {
    after_pass(reading, agents);
  }
  if (!reading.driver_present) mode_ = Mode::not_known;
  if (reading.video_mode != pc::VIDEO_MODE_GRAPHICS) mode_ = Mode::ended;
  previous_ = reading;
  // A tick runs only in simulation mode, and is told from the table as the
  // check before it left it.
  if (mode_ == Mode::simulation) previous_agents_ = agents();
}

template <typename Agents>
void SessionTracker::after_pass(const MachineReading& reading,
                                const Agents& agents) {
  if (reading.polls == previous_.polls) {  // the pass took a key
    mode_ = other_mode(mode_);
    return;
  }
  if (mode_ != Mode::simulation || reading.hides == previous_.hides) return;
  last_pass_ticked_ = true;
  TickReport report;
  report.number = last_tick_.number + 1;
  report.retargeted = reading.mouse_left;
  const AgentTable& now = agents();
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    const auto i = static_cast<std::size_t>(id);
    const handrail::Agent start =
        report.retargeted
            ? retargeted(previous_agents_[i], reading.mouse_x, reading.mouse_y)
            : previous_agents_[i];
    report.outcomes[i] = classify_step(start, now[i]);
  }
  last_tick_ = report;
}

}  // namespace inspector
