// Window, renderer and presentation.
#include "frontends/window/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "frontends/inspector/overlay.h"
#include "pc/front_end.h"

namespace window {
namespace {

constexpr int FALLBACK_REFRESH_HZ = 60;
constexpr int COMFORT_PERCENT = 90;  // of the desktop's usable area
// The side panel is made again at most this often: live enough to read,
// and a fraction of the cost of once a refresh.
constexpr auto PANEL_PERIOD = std::chrono::milliseconds(50);

// The window's size at scale 1: 320 across and 240 (4:3) or 200 down.
int unit_height(input::PictureShape shape) {
  return input::SCREEN_WIDTH * shape.aspect_height / shape.aspect_width;
}

int comfortable_scale(input::PictureShape shape) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  const int across = usable.w * COMFORT_PERCENT / 100 / input::SCREEN_WIDTH;
  const int down = usable.h * COMFORT_PERCENT / 100 / unit_height(shape);
  return std::max(1, std::min(across, down));
}

input::Clock::duration refresh_period_of(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int hz = FALLBACK_REFRESH_HZ;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  return std::chrono::duration_cast<input::Clock::duration>(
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
      input::SCREEN_WIDTH * scale, unit_height(options.shape) * scale, flags);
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
  SDL_SetWindowMinimumSize(window, input::SCREEN_WIDTH / 2,
                           input::SCREEN_HEIGHT / 2);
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
  if (panel_texture_ != nullptr) SDL_DestroyTexture(panel_texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

std::uint32_t Display::window_id() const { return SDL_GetWindowID(window_); }

void Display::draw_now() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const bool graphics = pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  picture_->draw(graphics ? pc::frame_buffer() : nullptr,
                 width - panel_width(width, height), height);
  if (panel_texture_ != nullptr) {
    const input::Rect r = side_panel_rect();
    const SDL_Rect target{r.x, r.y, r.width, r.height};
    SDL_RenderCopy(renderer_, panel_texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void Display::upload_panel(const inspector::RgbImage& image) {
  if (panel_texture_ == nullptr) {
    panel_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING,
                                       image.width(), image.height());
    if (panel_texture_ == nullptr) return;
    // Its text is a bitmap font: shown at whole scales, never smoothed.
    SDL_SetTextureScaleMode(panel_texture_, SDL_ScaleModeNearest);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(panel_texture_, nullptr, &pixels, &pitch) != 0) return;
  const std::uint8_t* in = image.bytes().data();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) +
                                                 y * pitch);
    for (int x = 0; x < image.width(); ++x, in += 3) {
      row[x] = 0xFF000000u | (std::uint32_t{in[0]} << 16) |
               (std::uint32_t{in[1]} << 8) | in[2];
    }
  }
  SDL_UnlockTexture(panel_texture_);
}

void Display::present_if_changed(input::Clock::time_point now) {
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
  const inspector::RgbImage* panel_image = nullptr;
  if (panel_ != nullptr && (now >= next_panel_ || panel_texture_ == nullptr)) {
    next_panel_ = now + PANEL_PERIOD;
    panel_image = panel_->update(panel_texture_ == nullptr);
  }
  if (panel_image != nullptr) upload_panel(*panel_image);
  if (!changed && !stale_ && panel_image == nullptr) return;

  if (graphics) std::memcpy(shown_.data(), pc::frame_buffer(), shown_.size());
  shown_mode_ = mode;
  stale_ = false;
  draw_now();
}

void Display::present_now() {
  stale_ = true;
  next_present_ = input::Clock::time_point{};
  present_if_changed(input::Clock::now());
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

input::Rect Display::picture_rect() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return picture_->placement(width - panel_width(width, height), height);
}

namespace {

// The whole scale the panel is shown at in a drawing area this tall: the
// largest that fits, and 1 where none does (it is cut off at the bottom
// then, rather than blurred).
int panel_scale(const SidePanel& panel, int height) {
  return std::max(1, height / panel.height());
}

}  // namespace

// The panel's part of the drawing area: what the window was widened by, or
// where it was not, the panel's width at its scale, up to half.
int Display::panel_width(int output_width, int output_height) const {
  if (panel_ == nullptr) return 0;
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  if (widened_by_ > 0 && window_width > 0) {
    return std::min(output_width / 2,
                    static_cast<int>(std::int64_t{widened_by_} * output_width /
                                     window_width));
  }
  return std::min(output_width / 2,
                  panel_->width() * panel_scale(*panel_, output_height));
}

input::Rect Display::side_panel_rect() const {
  if (panel_ == nullptr) return {};
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const int across = panel_width(width, height);
  const int scale = std::max(
      1, std::min(panel_scale(*panel_, height), across / panel_->width()));
  return {width - across, 0, panel_->width() * scale, panel_->height() * scale};
}

void Display::show_side_panel(SidePanel* panel) {
  if (panel == panel_) return;
  const bool resizable = (SDL_GetWindowFlags(window_) &
                          (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  if (panel_ != nullptr && widened_by_ > 0 && resizable) {
    height -= heightened_by_;
    SDL_SetWindowSize(window_,
                      std::max(input::SCREEN_WIDTH / 2, width - widened_by_),
                      height);
  }
  widened_by_ = 0;
  heightened_by_ = 0;
  panel_ = panel;
  if (panel_texture_ != nullptr) SDL_DestroyTexture(panel_texture_);
  panel_texture_ = nullptr;
  stale_ = true;
  next_present_ =
      input::Clock::time_point{};  // at once, not at the next refresh
  if (panel_ == nullptr || !resizable) return;

  int wanted = panel_->width() * panel_scale(*panel_, height);
  SDL_Rect usable{};
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (index >= 0 && SDL_GetDisplayUsableBounds(index, &usable) == 0 &&
      usable.w > 0) {
    wanted = std::min(wanted, usable.w - width);
    if (x + width + wanted > usable.x + usable.w) {  // move left to fit
      SDL_SetWindowPosition(
          window_, std::max(usable.x, usable.x + usable.w - width - wanted), y);
    }
  }
  if (wanted <= 0) return;  // no room: the picture's part narrows instead
  // A window shorter than the panel grows to its height; the picture keeps
  // its width and stands in the middle of the taller part.
  if (height < panel_->height()) {
    int taller = panel_->height();
    if (usable.h > 0) taller = std::min(taller, usable.h);
    heightened_by_ = std::max(0, taller - height);
  }
  SDL_SetWindowSize(window_, width + wanted, height + heightened_by_);
  widened_by_ = wanted;
}

void Display::show_host_pointer(bool show) {
  if (show == host_pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  host_pointer_shown_ = show;
}

}  // namespace window
