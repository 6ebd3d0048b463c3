// The desktop window as the emulated PC's front end: at every check for a
// key it paces the pass, takes the window's events, feeds the pointer and
// the keys to the machine (or lets a script do it), and presents.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/input/host_control.h"
#include "frontends/input/machine_input.h"
#include "frontends/input/pacing.h"
#include "frontends/input/person_input.h"
#include "frontends/input/recorder.h"
#include "frontends/input/script_feeder.h"
#include "frontends/input/session_log.h"
#include "frontends/window/closing_watchdog.h"
#include "frontends/window/display.h"
#include "frontends/window/inspector_side_panel.h"
#include "pc/front_end.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace window {

// Thrown from the front end's turn to leave the running program when the
// person steps back in time: the session runs again from power-on to this
// check (see WindowFrontEnd::run_again_to).
struct GoBackTo {
  std::int64_t check;
  // Stand paused there (a step back), or go on at once with the log as it
  // now is (an undo, the log dropped from check already).
  bool then_pause = true;
};

class WindowFrontEnd final : public pc::FrontEnd {
 public:
  enum class Input : std::uint8_t {
    person,  // the window's pointer and keys drive the machine
    script,  // a replay script does, in its own turn right after this one
  };
  // recorder (may be null) gets every change the person makes; so does
  // log, which also lets the person step back in time (Ctrl+Alt+B while
  // paused). rewrite_recording, when going on from a step back, writes the
  // recording again from the log (may be empty: no recording).
  WindowFrontEnd(
      Display& display, int passes_per_second, Input input,
      input::Recorder* recorder, input::SessionLog* log = nullptr,
      std::function<void(const input::SessionLog&)> rewrite_recording = {});

  // After GoBackTo: the program has been started again from power-on; its
  // checks before check are fed from the log at full speed, unseen, and at
  // check it stands paused. Stepping on (Ctrl+Alt+N) feeds the log's input
  // again; going on (any key) drops the log's input from there on, and
  // the recording with it.
  void run_again_to(const GoBackTo& back);

  void at_key_check() override;

  // Before the person takes over, this script drives the machine at full
  // speed from the first check (a world's walls drawn, say); what it does
  // goes into the recording like the person's input.
  void play_first(std::vector<replay::Command> commands);

  // A script named name drives the machine at the window's pace from the
  // first check (after any first script), its dumps handed to dump; the
  // person's pointer and keys wait. At its end, or when the person presses
  // Esc, the person takes over where it stands, in the mode it is in.
  void play_then_hand_over(std::vector<replay::Command> commands,
                           std::string name,
                           input::ScriptFeeder::DumpLine dump);
  // The name of the script that drives the program, for the title.
  void set_script_name(std::string name) { script_name_ = std::move(name); }
  // The line of the handed-over script's first command not read when the
  // program ended: 0 when it was read to its end (or stopped by Esc).
  std::int64_t unplayed_line() const {
    return played_ != nullptr ? played_->next_line() : 0;
  }
  // Whether Esc ended a script's play (and with it the program).
  bool stopped_by_escape() const { return stopped_by_escape_; }

  // The program has ended: the recording gets its end, the closing
  // watchdog has nothing left to do, and the window closes with it.
  void program_ended();
  // A word for the person in the title, e.g. that the recording stopped.
  void show_notice(std::string notice);
  bool closing() const { return closing_; }

 private:
  // The turn and the window's events (window_front_end.cpp).
  void wait_until(input::Clock::time_point due);
  void take_events(input::Clock::time_point now);
  void take_pending_events();
  void handle(const SDL_Event& event);
  void handle_key_down(const SDL_KeyboardEvent& key);
  void handle_key_up(const SDL_KeyboardEvent& key);
  void handle_pointer(const SDL_Event& event);
  void stay_paused();
  void start_closing();
  void press_escape_while_played();
  void hand_over(std::string notice);
  void feed_machine(std::int64_t check);
  bool play_prelude(std::int64_t check);
  void type(std::int64_t check, std::uint16_t code);
  std::optional<inspector::Cell> cell_under(int x, int y) const;
  // The host controls and the title (host_controls.cpp).
  // shift: Shift was held (a mouse key's far move).
  void carry_out(input::HostControl control, bool repeat, bool shift);
  void toggle_pause();
  void set_rate(int passes_per_second);
  void toggle_inspector();
  void update_title();
  void follow_mode();
  void show_brief_notice(std::string text);
  // Back in time (going_back.cpp).
  void go_back_one_tick();
  bool feed_again(std::int64_t check);
  // Undo and Clear walls (going_back.cpp): in edit mode, through the log.
  void undo_last_stroke();
  void clear_walls();
  bool person_may_edit() const;

  Display& display_;
  input::Pacer pacer_;
  input::PaceMeter meter_;
  Input input_;
  input::MachineInput machine_;
  std::unique_ptr<input::ScriptFeeder> prelude_;  // until it is done
  // The script played before the person takes over, until it is done.
  std::unique_ptr<input::ScriptFeeder> played_;
  std::string script_name_;  // of the script driving the machine
  bool stopped_by_escape_ = false;

  // The window's pointer and keys since the last check.
  input::PersonInput person_;

  bool paused_ = false;
  // Paused, with the picture it stopped at presented: the title says so.
  bool standing_still_ = false;
  int step_passes_ = 0;  // passes still to run before pausing again
  bool closing_ = false;
  bool escape_pending_ = false;
  ClosingWatchdog watchdog_;
  std::string notice_;
  // A test's stand-in for a program that never ends once closed.
  bool stall_when_closed_ =
      std::getenv("HANDRAIL_TEST_STALL_WHEN_CLOSED") != nullptr;
  input::Clock::time_point last_events_{};
  input::Clock::time_point batch_end_{};  // passes due before this run unslept

  // Going back in time: the checks at which a movement tick was seen, the
  // check being run again to (0: none), and whether the session stands in
  // its past, where the log's input is fed instead of the person's.
  input::SessionLog* log_;
  std::function<void(const input::SessionLog&)> rewrite_recording_;
  std::vector<std::int64_t> tick_checks_;
  std::int64_t again_to_ = 0;
  bool pause_when_again_ = true;  // at again_to_
  bool paused_before_again_ = false;
  bool in_past_ = false;
  input::Clock::time_point progress_shown_{};

  // Follows every check from the first, shown or not, to know the mode.
  std::unique_ptr<inspector::LiveView> inspector_ =
      std::make_unique<inspector::LiveView>();
  InspectorSidePanel inspector_panel_{*inspector_};  // beside the picture
  bool inspector_shown_ = false;
  inspector::Mode mode_ = inspector::Mode::not_known;  // as the title shows it
  // For tests that wait on the program: the title also counts the passes,
  // made again each frame (HANDRAIL_TITLE_PASSES set in the environment).
  bool title_counts_passes_ = false;
  // A short message in the title (where a screenshot went), until then.
  std::string brief_notice_;
  input::Clock::time_point brief_notice_until_{};
};

}  // namespace window
