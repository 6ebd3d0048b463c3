// The browser page as the emulated PC's front end: at every check for a key
// it paces the pass (yielding to the browser while it waits), holds the
// machine while paused, and feeds the pointer and the keys the page
// reported since the last check, recording them as a replay script; or,
// while a script drives the machine, it only paces, pauses and watches.
// The page takes the picture at its own refresh, and, while the inspector
// is shown, the inspector's live view (drawn from copies of the screen and
// the world) for a canvas of its own. No emscripten type in here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/input/key_mapping.h"
#include "frontends/input/machine_input.h"
#include "frontends/input/pacing.h"
#include "frontends/input/person_input.h"
#include "frontends/input/picture_geometry.h"
#include "frontends/input/recorder.h"
#include "frontends/input/script_feeder.h"
#include "frontends/input/session_log.h"
#include "frontends/inspector/live_view.h"
#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/view_model.h"
#include "frontends/web/map_feed.h"
#include "frontends/web/page_controls.h"
#include "pc/front_end.h"

namespace web {

// The ways the front end gives the browser its turn: defined with emscripten
// in web_main.cpp, so that this class needs none.
struct Host {
  // Returns to the browser's event loop for about this long, then resumes.
  void (*sleep_ms)(int milliseconds);
};

// What became of a key the page reported.
enum class KeyUse : std::uint8_t {
  browser,      // no key of the PC's, and no control: the browser keeps it
  taken,        // typed into the PC, or a control the front end carried out
  full_screen,  // controls for the page to carry out
  screenshot,
  inspector,
};

// What the status line shows.
// going_back: the program is left and run again, unseen, to a pass before.
enum class Activity : std::uint8_t {
  starting,
  running,
  paused,
  ended,
  going_back,
};

class WebFrontEnd final : public pc::FrontEnd {
 public:
  enum class Input : std::uint8_t {
    person,  // the page's pointer and keys drive the machine, recorded
    script,  // a replay script does, in its own turn right after this one
  };

  WebFrontEnd(Host host, int passes_per_second);

  void at_key_check() override;
  bool wait_for_key() override;

  // A session begins from power-on (the program's first check is next).
  void begin_session(Input input);
  // The person's session just begun plays a replay script first, at the
  // page's pace, its input the session's own (recorded, and in the log);
  // where it leaves the program, in whatever mode, the person takes over.
  // Esc on the screen takes over at once; End still ends the program.
  void lead_in(std::vector<replay::Command> commands);
  bool leading_in() const { return lead_in_ != nullptr; }
  // The program's entry returned: nothing more is fed to the machine.
  // Unless it was left to go back in time: then the check to run the
  // session again to from power-on (see run_again_to), else 0.
  std::int64_t program_ended();
  // The program was started again from power-on after going back: its
  // checks before check get the session's own input, fast and unseen, and
  // at check it stands paused, in the past. Stepping on feeds that input
  // again; going on drops what followed, from the record too.
  void run_again_to(std::int64_t check);
  // Ends the session at the next check, typing Esc into the machine (again
  // at each check until the key buffer takes it).
  void end_session();
  // Whether the session was ended that way (a script then stopped early).
  bool ended_on_request() const { return ended_on_request_; }

  // The session so far as a replay script: the person's input exactly as
  // the window's --record writes it, up to the check the program has
  // reached (its replay then ends there); or the script that drives it.
  std::string session_script();
  void set_played_script(std::string text) { played_ = std::move(text); }

  // 0: as fast as possible (yielding now and then all the same).
  void set_rate(int passes_per_second);
  int rate() const { return pacer_.rate(); }
  double measured_pace() const { return meter_.passes_per_second(); }

  // The host controls the page's buttons share with its keys.
  void toggle_pause();
  void step();  // one movement tick's worth of passes, then halt
  // While paused in the person's session: back to the check that saw the
  // movement tick before the one shown, or to the one that saw tick
  // number tick (1 the first) of those the session has had. The program is
  // left at its next check and run again from power-on to there.
  void back();
  void go_to_tick(int tick);
  // The movement ticks seen up to the pass shown, and in all the session
  // has had (more than that while it stands in its past).
  int tick() const { return static_cast<int>(tick_checks_.size()); }
  int ticks_known() const { return static_cast<int>(known_ticks_.size()); }
  // While going back: the check it runs to (0 while still leaving).
  std::int64_t going_back_to() const { return again_to_; }
  bool going_back() const { return leave_for_ != 0 || again_to_ != 0; }
  // Standing in (or stepping through) the session's past.
  bool in_past() const { return in_past_ && !going_back(); }
  void slower();
  void faster();
  // In edit mode, in the person's session: the last stroke of this visit
  // to edit mode undone, exactly, by running the session again from
  // power-on without it (through the log, as going back does), the record
  // written again from the log; or every wall erased through the edit
  // mode's own path, fed as fast as a world is drawn, into the record.
  // Refused with a notice (notice()) when there is nothing to do.
  void undo();
  void clear_walls();
  // With the inspector on: pins the agent on or next to the arena's cell
  // (none there: clears the pin); runs on until the pinned agent's next
  // detour or give-up, then pauses there.
  void pin_at(inspector::Cell cell);
  // The same from a click on the screen at canvas pixel (x, y): the arena's
  // cell there, or the pin cleared off the arena.
  void pin_on_screen(int x, int y);
  void run_to_pinned_event();
  // The last brief message for the page (a refusal, a stop), and how many
  // were given so far: the page shows one when the count moves.
  const std::string& notice() const { return notice_; }
  int notices() const { return notices_; }
  Activity activity() const;
  bool playing() const { return input_ == Input::script && !ended_; }
  // A script drives the machine, in either way.
  bool script_plays() const { return playing() || leading_in(); }
  // The mode as the front end worked it out from what the program did.
  inspector::Mode mode() const { return inspector_->mode(); }

  // The World menu: draws an arena-sized map into the person's session as
  // they would draw it (WorldFeed), at full speed, into the session's record
  // like the rest of their input. Refused (false, with why) while a script
  // plays, while a world is drawn, before the arena is shown, after the end.
  bool draw_world(const maps::GridMap& arena, std::string& why);
  bool drawing_world() const { return world_.drawing(); }
  std::int32_t world_left_free() const { return world_.left_free(); }

  // The page's calls, made between checks while the program sleeps.
  // The canvas has this many drawing pixels; the picture is letterboxed in,
  // or, with arena_only, magnified to the arena (arena_view).
  void resize(int width, int height, bool arena_only);
  input::Rect picture_rect() const { return picture_; }
  // The pointer at canvas drawing pixel (x, y) with the driver's button bits
  // (1 left, 2 right, 4 middle) held. Returns whether it is over the picture.
  // Every report counts, in order: the page hands over each one the
  // browser coalesced into an event.
  bool pointer(int x, int y, int buttons);
  // The page lost the pointer's buttons (focus went elsewhere).
  void pointer_lost();
  // A key went down (repeat: held and repeating). The page keeps the keys
  // it is told are taken (or its own controls) from the browser. Away from
  // the screen (on_screen false) only the page's controls are taken: the
  // other keys are the focused control's.
  KeyUse key_down(std::string_view dom_code, input::KeyModifiers modifiers,
                  bool repeat, bool on_screen = true);
  // A key went up; alt_held: Alt is still down.
  void key_up(std::string_view dom_code, bool alt_held);
  // A keystroke from the page's on-screen controls, typed as a key would be;
  // Esc ends the session even while paused or while a script plays.
  void type(std::uint16_t code);

  // The screen as 320 x 200 RGBA bytes through the default palette, a blank
  // screen outside mode 13h; nullptr when nothing changed since last taken.
  const std::uint8_t* take_frame();
  // The screen as the program drew it, without the mouse cursor, as 320 x
  // 200 RGBA bytes: for screenshots.
  const std::uint8_t* screenshot();

  // The inspector: it follows the session at every check whether shown or
  // not (it must see every pass to know the mode); the page's controls show
  // it, hide it and step through its layers. None of it reaches the machine.
  void show_inspector(bool shown);
  bool inspector_shown() const { return inspector_shown_; }
  void next_inspector_layers();
  // The pointer at pixel (x, y) of the inspector's view; off the view's copy
  // of the arena (negative, say) it points at no cell.
  void point_in_inspector(int x, int y);
  int inspector_width() const { return inspector_->width(); }
  int inspector_height() const { return inspector_->height(); }
  // The view as inspector_width() x inspector_height() RGBA bytes when it
  // changed since last taken (or, with again, whether or not); nullptr when
  // it did not, or while the inspector is hidden.
  const std::uint8_t* take_inspector(bool again);

 private:
  std::optional<inspector::Cell> cell_under(int x, int y) const;
  KeyUse carry_out(input::HostControl control, bool repeat);
  void pace();
  void stay_paused();
  void sleep_for(input::Clock::duration wait);
  void feed_machine(std::int64_t check);
  void type_ending(std::int64_t check);
  void go_back_to(std::int64_t check);
  bool leave_or_feed_again(std::int64_t check);
  void go_on_from_the_past(std::int64_t check);
  void take_over();
  bool person_may_edit() const;
  void say(std::string text);

  Host host_;
  Input input_ = Input::person;
  input::Pacer pacer_;
  input::PaceMeter meter_;
  std::ostringstream recording_;
  std::optional<input::Recorder> recorder_;
  input::MachineInput machine_{nullptr, &log_};
  std::string played_;  // the script driving the machine, if one does
  WorldFeed world_;     // a drawing from the World menu, while one runs
  std::unique_ptr<input::ScriptFeeder> lead_in_;  // see lead_in()

  // Going back in time. The session's input as fed, check by check; the
  // checks that saw a movement tick in this run and in all the session
  // had; the check the program is left to go back to, then the one it runs
  // again to (0: none); whether it stands in its past, fed from the log.
  input::SessionLog log_;
  std::vector<std::int64_t> tick_checks_;
  std::vector<std::int64_t> known_ticks_;
  std::int64_t leave_for_ = 0;
  std::int64_t again_to_ = 0;
  bool in_past_ = false;
  // Running again for an undo: at again_to_ the session goes on, live, as
  // it was (paused or not) instead of standing paused in its past.
  bool undoing_ = false;
  bool paused_before_undo_ = false;
  std::string notice_;
  int notices_ = 0;

  // The page's pointer and keys since the last check.
  input::PersonInput person_;
  input::Rect picture_ = input::letterbox(640, 480, input::SHAPE_4_3);
  input::Clock::time_point last_yield_{};
  bool started_ = false;
  bool ended_ = false;
  bool ending_ = false;  // Esc still to reach the key buffer
  bool ended_on_request_ = false;
  bool paused_ = false;
  int step_passes_ = 0;  // passes still to run before halting again

  std::array<std::uint32_t, 256> colours_{};  // RGBA in memory order
  std::array<std::uint8_t, pc::FRAME_BUFFER_BYTES> shown_{};
  std::array<std::uint32_t, pc::FRAME_BUFFER_BYTES> rgba_{};
  std::array<std::uint8_t, pc::FRAME_BUFFER_BYTES> still_{};
  std::array<std::uint32_t, pc::FRAME_BUFFER_BYTES> still_rgba_{};
  bool shown_graphics_ = false;
  bool taken_once_ = false;

  std::unique_ptr<inspector::LiveView> inspector_ =
      std::make_unique<inspector::LiveView>();
  bool inspector_shown_ = false;
  std::vector<std::uint8_t> inspector_rgba_;
};

}  // namespace web
