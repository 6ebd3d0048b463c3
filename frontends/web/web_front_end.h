// The browser page as the emulated PC's front end: at every check for a key
// it paces the pass (yielding to the browser while it waits) and feeds the
// pointer and the keys the page reported since the last check. The page
// takes the picture at its own refresh, and, while the inspector is shown,
// the inspector's view (the window's inspector pane, drawn from copies of
// the screen and the world) for a canvas of its own. No emscripten type in
// here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/input/key_mapping.h"
#include "frontends/input/host_pointer.h"
#include "frontends/input/machine_input.h"
#include "frontends/input/pacing.h"
#include "frontends/input/pointer_mapping.h"
#include "frontends/inspector/view_model.h"
#include "frontends/window/inspector_pane.h"
#include "pc/keyboard_bios.h"
#include "pc/video.h"

namespace web {

// The ways the front end gives the browser its turn: defined with emscripten
// in web_main.cpp, so that this class needs none.
struct Host {
  // Returns to the browser's event loop for about this long, then resumes.
  void (*sleep_ms)(int milliseconds);
  // The pace held over the last second or more, for the page to show.
  void (*show_pace)(int passes_per_second, double measured);
};

class WebFrontEnd final : public pc::FrontEnd {
 public:
  WebFrontEnd(Host host, int passes_per_second);

  void at_key_check() override;
  bool wait_for_key() override;

  // 0: as fast as possible (yielding now and then all the same).
  void set_rate(int passes_per_second);
  int rate() const { return pacer_.rate(); }

  // The page's calls, made between checks while the program sleeps.
  // The canvas has this many drawing pixels; the picture is letterboxed in.
  void resize(int width, int height);
  window::Rect picture_rect() const { return picture_; }
  // The pointer at canvas drawing pixel (x, y) with the driver's button bits
  // (1 left, 2 right, 4 middle) held. Returns whether it is over the picture.
  bool pointer(int x, int y, int buttons);
  // The page lost the pointer's buttons (focus went elsewhere).
  void pointer_lost();
  // A key went down (or repeats). Returns whether it is a key of the PC's
  // keyboard, which the page then keeps from the browser; once the program
  // has ended, none is.
  bool key_down(std::string_view dom_code, input::KeyModifiers modifiers);
  // A key went up; alt_held: Alt is still down.
  void key_up(std::string_view dom_code, bool alt_held);

  // The screen as 320 x 200 RGBA bytes through the default palette, a blank
  // screen outside mode 13h; nullptr when nothing changed since last taken.
  const std::uint8_t* take_frame();

  // The program's entry returned: nothing more is fed to the machine.
  void program_ended() { ended_ = true; }

  // The inspector: it follows the session at every check whether shown or
  // not (it must see every pass to know the mode); the page's controls show
  // it, hide it and step through its layers. None of it reaches the machine.
  void show_inspector(bool shown);
  bool inspector_shown() const { return inspector_shown_; }
  void next_inspector_layers();
  // The pointer at pixel (x, y) of the inspector's view; off the view's copy
  // of the arena (negative, say) it points at no cell.
  void point_in_inspector(int x, int y);
  int inspector_width() const { return inspector_.width(); }
  int inspector_height() const { return inspector_.height(); }
  // The view as inspector_width() x inspector_height() RGBA bytes when it
  // changed since last taken (or, with again, whether or not); nullptr when
  // it did not, or while the inspector is hidden.
  const std::uint8_t* take_inspector(bool again);

 private:
  std::optional<inspector::Cell> cell_under(int x, int y) const;
  void pace();
  void sleep_for(window::Clock::duration wait);
  void feed_machine(std::int64_t check);
  void feed_keys(std::int64_t check);

  Host host_;
  window::Pacer pacer_;
  window::PaceMeter meter_;
  window::MachineInput machine_{nullptr};
  window::HostPointer host_pointer_;
  int buttons_ = 0;                   // as last reported by the page
  std::vector<std::uint16_t> typed_;  // since the last check, in order
  input::AltNumericEntry alt_numeric_;
  window::Rect picture_ = window::letterbox(640, 480, window::SHAPE_4_3);
  window::Clock::time_point last_yield_{};
  bool ended_ = false;

  std::array<std::uint32_t, 256> colours_{};  // RGBA in memory order
  std::array<std::uint8_t, pc::FRAME_BUFFER_BYTES> shown_{};
  std::array<std::uint32_t, pc::FRAME_BUFFER_BYTES> rgba_{};
  bool shown_graphics_ = false;
  bool taken_once_ = false;

  window::InspectorPane inspector_;
  bool inspector_shown_ = false;
  std::vector<std::uint8_t> inspector_rgba_;
};

}  // namespace web
