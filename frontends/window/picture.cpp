// The scaling pipeline, on an SDL renderer.
#include "frontends/window/picture.h"

#include <SDL.h>

#include <cstring>

#include "pc/front_end.h"

namespace window {
namespace {

// Turns a frame of palette indices into the window's picture through SDL textures. The constructor
// works out the 256 colours once; each draw blackens the window, converts the frame into the
// source texture and copies that to the box, either directly or by way of a larger intermediate
// texture. The intermediate is kept between draws and made anew only when its size changes.
// Nothing here presents the result, so the caller has to do that after draw.
int ceil_div(int a, int b) { return (a + b - 1) / b; }

}  // namespace

Picture::Picture(SDL_Renderer* renderer, Filter filter)
    : renderer_(renderer), filter_(filter) {
  const auto& palette = pc::default_palette();
  for (int index = 0; index < 256; ++index) {
    const pc::Rgb6 c = palette[index];
    // Opaque alpha on top, then red, green and blue: 8-bit parts 0x12, 0x34, 0x56 give 0xFF123456.
    colours_[index] = 0xFF000000u | (std::uint32_t{pc::to_8_bit(c.r)} << 16) |
                      (std::uint32_t{pc::to_8_bit(c.g)} << 8) |
                      pc::to_8_bit(c.b);
  }
  source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                              SDL_TEXTUREACCESS_STREAMING, input::SCREEN_WIDTH,
                              input::SCREEN_HEIGHT);
  if (source_ != nullptr)
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
}

Picture::~Picture() {
  // Destroying an SDL renderer frees its textures too, so the renderer must outlive this object.
  if (intermediate_ != nullptr) SDL_DestroyTexture(intermediate_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
}

void Picture::upload(const std::uint8_t* frame) {
  void* pixels = nullptr;
  int pitch = 0;
  // When the lock fails the texture is left alone, and draw goes on to copy what it already held.
  if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < input::SCREEN_HEIGHT; ++y) {
    // The pitch is in bytes and may be more than the pixels of a row need, so rows are found by
    // byte offset.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) +
                                                 y * pitch);
    const std::uint8_t* in = frame + y * input::SCREEN_WIDTH;
    for (int x = 0; x < input::SCREEN_WIDTH; ++x) row[x] = colours_[in[x]];
  }
  SDL_UnlockTexture(source_);
}

// The smallest whole multiples of 320 x 200 that cover the final size, so
// the linear step only ever shrinks.
bool Picture::ensure_intermediate(int width, int height) {
  if (intermediate_ != nullptr && width == intermediate_width_ &&
      height == intermediate_height_) {
    return true;
  }
  if (intermediate_ != nullptr) SDL_DestroyTexture(intermediate_);
  intermediate_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, width, height);
  // The pointer is now null, so the next call tries again whatever size is remembered.
  if (intermediate_ == nullptr) return false;
  SDL_SetTextureScaleMode(intermediate_, SDL_ScaleModeLinear);
  intermediate_width_ = width;
  intermediate_height_ = height;
  return true;
}

void Picture::draw(const std::uint8_t* frame, const input::Rect& box,
                   const input::Rect& clip) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (frame == nullptr || source_ == nullptr) return;  // a blank screen
  upload(frame);

  const SDL_Rect target{box.x, box.y, box.width, box.height};
  const SDL_Rect within{clip.x, clip.y, clip.width, clip.height};
  // Set on the window's own target only: a texture target has its own.
  const auto copy_clipped = [&](SDL_Texture* texture) {
    SDL_RenderSetClipRect(renderer_, &within);
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
    SDL_RenderSetClipRect(renderer_, nullptr);
  };
  // Both sides must divide evenly: 640 x 400 does, but 640 x 480 does not, as 480 leaves 80 over
  // from 200.
  const bool whole = box.width % input::SCREEN_WIDTH == 0 &&
                     box.height % input::SCREEN_HEIGHT == 0;
  if (filter_ == Filter::nearest || whole) {
    copy_clipped(source_);
    return;
  }
  // A box of 640 x 480 gets an intermediate of 640 x 600: twice across, and 2.4 rounded up to
  // three times down.
  const int width =
      ceil_div(box.width, input::SCREEN_WIDTH) * input::SCREEN_WIDTH;
  const int height =
      ceil_div(box.height, input::SCREEN_HEIGHT) * input::SCREEN_HEIGHT;
  if (!ensure_intermediate(width, height) ||
      SDL_SetRenderTarget(renderer_, intermediate_) != 0) {
    copy_clipped(source_);  // no targets: plain
    return;
  }
  SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
  // Back to the window before the last copy, which would otherwise draw the intermediate onto
  // itself.
  SDL_SetRenderTarget(renderer_, nullptr);
  copy_clipped(intermediate_);
}

}  // namespace window
