// The screen in the window: the 8-bit frame buffer through the palette into
// a 32-bit texture, scaled up by whole factors with nearest sampling, then
// linearly to the letterboxed size (sharp, rows of near-even height). Or
// plain nearest at whole factors.
#pragma once

#include <array>
#include <cstdint>

#include "frontends/input/picture_geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace window {

enum class Filter : std::uint8_t {
  sharp,    // whole-factor nearest, then linear to the letterbox
  nearest,  // nearest only, at whole factors
};

class Picture {
 public:
  Picture(SDL_Renderer* renderer, Filter filter);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Draws the whole window black and the screen at box (window_layout.h),
  // only what lies within clip. A frame of nullptr is a blank screen (text
  // mode, or before any mode).
  void draw(const std::uint8_t* frame, const input::Rect& box,
            const input::Rect& clip);

 private:
  void upload(const std::uint8_t* frame);
  bool ensure_intermediate(int width, int height);

  SDL_Renderer* renderer_;
  Filter filter_;
  std::array<std::uint32_t, 256> colours_{};  // ARGB8888
  SDL_Texture* source_ = nullptr;             // 320 x 200, streaming
  SDL_Texture* intermediate_ = nullptr;       // whole multiples, a target
  int intermediate_width_ = 0;
  int intermediate_height_ = 0;
};

}  // namespace window
