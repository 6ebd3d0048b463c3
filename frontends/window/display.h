// The window itself: an SDL window and renderer showing the emulated screen,
// presented at the display's refresh and only when something changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontends/input/pacing.h"
#include "frontends/input/picture_geometry.h"
#include "frontends/window/picture.h"
#include "frontends/window/side_panel.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace window {

struct DisplayOptions {
  int scale = 0;  // window size in 320 x 240 units; 0: the largest that fits
  bool fullscreen = false;
  Filter filter = Filter::sharp;
  input::PictureShape shape = input::SHAPE_4_3;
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
  void set_title(const std::string& title);

  // A window position (in SDL's window coordinates) in drawing pixels, and
  // where the picture is in those.
  void to_drawing_pixels(int& x, int& y) const;
  input::Rect picture_rect() const;

  // Shows the panel to the right of the picture (null: none). The window
  // widens for it, and narrows again, so the picture stays as it was; where
  // the window cannot change size the picture's part of it narrows instead.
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
  void upload_panel(const inspector::RgbImage& image);
  int panel_width(int output_width, int output_height) const;

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<Picture> picture_;  // goes before the renderer
  SidePanel* panel_ = nullptr;
  SDL_Texture* panel_texture_ = nullptr;  // the panel's image, when shown
  int widened_by_ = 0;     // window coordinates the window grew for the panel
  int heightened_by_ = 0;  // and downwards, where it was shorter than it
  input::Clock::duration refresh_period_;
  input::Clock::time_point next_present_{};
  input::Clock::time_point next_panel_{};
  std::array<std::uint8_t, input::SCREEN_WIDTH * input::SCREEN_HEIGHT> shown_{};
  int shown_mode_ = -2;  // no mode at all: the first present always draws
  bool stale_ = true;
  bool host_pointer_shown_ = true;
};

}  // namespace window
