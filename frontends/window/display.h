// The window itself: an SDL window and renderer showing the emulated screen,
// presented at the display's refresh and only when something changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontends/input/pacing.h"
#include "frontends/input/picture_geometry.h"
#include "frontends/window/picture.h"
#include "frontends/window/side_panel.h"
#include "frontends/window/window_layout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace window {

struct DisplayOptions {
  int scale = 0;  // window size in 320 x 240 units; 0: the largest that fits
  bool fullscreen = false;
  Filter filter = Filter::sharp;
  input::PictureShape shape = input::SHAPE_4_3;
  bool zoom = false;  // the arena fills the window (toggle_zoom)
};

class Display {
 public:
  // SDL's video must be initialised. Returns nullptr with a reason in error.
  static std::unique_ptr<Display> open(const DisplayOptions& options,
                                       std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // At most once a refresh, draws and presents the screen if it differs from
  // what was last presented, or if the window needs a redraw.
  void present_if_changed(input::Clock::time_point now);
  void needs_redraw() { stale_ = true; }
  // Draws and presents at once, whatever changed.
  void present_now();

  void toggle_fullscreen();
  // The closer view: the arena fills the picture's part of the window.
  void toggle_zoom();
  void set_title(const std::string& title);
  // The mode badge's text ("EDIT MODE"), drawn by the window over the
  // black beside the arena, never into the PC's screen; empty: none.
  void set_badge(const std::string& text);

  // A window position (in SDL's window coordinates) in drawing pixels, and
  // where the picture is in those (zoomed, it reaches past the window).
  void to_drawing_pixels(int& x, int& y) const;
  input::Rect picture_rect() const;
  // The picture's part of the window: all of it but the panel's band.
  input::Rect picture_area() const { return layout().picture_area; }
  // Whether a drawing pixel shows the picture: over it, and in its part of
  // the window (not under the panel).
  bool over_picture(int x, int y) const;

  // Shows the panel beside the picture or below it (null: none). The window
  // grows for it where it can, within the desktop, and goes back to its
  // size when the panel goes; where it cannot, the picture is made smaller
  // (window_layout.h).
  void show_side_panel(SidePanel* panel);
  // Where the panel's image is drawn, in drawing pixels; empty when none.
  input::Rect side_panel_rect() const;

  // The host pointer shows only off the picture; the driver's cursor is the
  // one over it.
  void show_host_pointer(bool show);

  // SDL's id of the window, for finding it again.
  std::uint32_t window_id() const;

 private:
  Display(SDL_Window* window, SDL_Renderer* renderer, const DisplayOptions&);
  void draw_now();
  void draw_badge(const WindowLayout& layout);
  WindowLayout layout() const;
  void grow_for_panel();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<Picture> picture_;  // goes before the renderer
  bool whole_factors_;
  input::PictureShape shape_;
  bool zoom_;
  SidePanel* panel_ = nullptr;
  SDL_Texture* panel_texture_ = nullptr;  // the panel's image, when shown
  bool panel_shrunk_ = false;  // shown smaller than its own size: smoothed
  // The window's place and size before it grew for the panel, and the size
  // it grew to (it goes back only if the person has not resized it since).
  std::optional<input::Rect> before_panel_;
  input::Rect grown_to_{};
  std::string badge_text_;
  SDL_Texture* badge_texture_ = nullptr;  // badge_text_ at a font pixel each
  input::Clock::duration refresh_period_;
  input::Clock::time_point next_present_{};
  input::Clock::time_point next_panel_{};
  std::array<std::uint8_t, input::SCREEN_WIDTH * input::SCREEN_HEIGHT> shown_{};
  int shown_mode_ = -2;  // no mode at all: the first present always draws
  bool stale_ = true;
  bool host_pointer_shown_ = true;
};

}  // namespace window
