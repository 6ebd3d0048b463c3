// Window, renderer and presentation.
#include "frontends/window/display.h"

#include <algorithm>
#include <cstring>

#include "pc/video.h"

namespace window {
namespace {

constexpr int FALLBACK_REFRESH_HZ = 60;
constexpr int COMFORT_PERCENT = 90;  // of the desktop's usable area

// The window's size at scale 1: 320 across and 240 (4:3) or 200 down.
int unit_height(PictureShape shape) {
  return SCREEN_WIDTH * shape.aspect_height / shape.aspect_width;
}

int comfortable_scale(PictureShape shape) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  const int across = usable.w * COMFORT_PERCENT / 100 / SCREEN_WIDTH;
  const int down = usable.h * COMFORT_PERCENT / 100 / unit_height(shape);
  return std::max(1, std::min(across, down));
}

Clock::duration refresh_period_of(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int hz = FALLBACK_REFRESH_HZ;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::nanoseconds(1'000'000'000LL / hz));
}

}  // namespace

std::unique_ptr<Display> Display::open(const DisplayOptions& options,
                                       std::string& error) {
  const int scale =
      options.scale > 0 ? options.scale : comfortable_scale(options.shape);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(
      "handrail", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      SCREEN_WIDTH * scale, unit_height(options.shape) * scale, flags);
  if (window == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // No vsync: presenting must never hold up the program's pace.
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    error = SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
  return std::unique_ptr<Display>(new Display(window, renderer, options));
}

Display::Display(SDL_Window* window, SDL_Renderer* renderer,
                 const DisplayOptions& options)
    : window_(window),
      renderer_(renderer),
      picture_(
          std::make_unique<Picture>(renderer, options.filter, options.shape)),
      refresh_period_(refresh_period_of(window)) {}

Display::~Display() {
  picture_.reset();  // its textures belong to the renderer
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Display::draw_now() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const bool graphics = pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  picture_->draw(graphics ? pc::frame_buffer() : nullptr, width, height);
  SDL_RenderPresent(renderer_);
}

void Display::present_if_changed(Clock::time_point now) {
  if (now < next_present_) return;
  // Looked at once a refresh, changed or not: comparing the frame buffer at
  // every pass would cost more than the passes.
  next_present_ = now + refresh_period_;
  const int mode = pc::video_mode();
  const bool graphics = mode == pc::VIDEO_MODE_GRAPHICS;
  const bool changed =
      mode != shown_mode_ ||
      (graphics &&
       std::memcmp(shown_.data(), pc::frame_buffer(), shown_.size()) != 0);
  if (!changed && !stale_) return;
  if (graphics) std::memcpy(shown_.data(), pc::frame_buffer(), shown_.size());
  shown_mode_ = mode;
  stale_ = false;
  draw_now();
}

void Display::present_now() {
  stale_ = true;
  next_present_ = Clock::time_point{};
  present_if_changed(Clock::now());
}

void Display::toggle_fullscreen() {
  const bool full =
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
      SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

void Display::set_title(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void Display::to_drawing_pixels(int& x, int& y) const {
  int window_width = 0;
  int window_height = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (window_width > 0 && window_height > 0) {
    x = static_cast<int>(std::int64_t{x} * width / window_width);
    y = static_cast<int>(std::int64_t{y} * height / window_height);
  }
}

Rect Display::picture_rect() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return picture_->placement(width, height);
}

void Display::show_host_pointer(bool show) {
  if (show == host_pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  host_pointer_shown_ = show;
}

}  // namespace window
