// Window, renderer and presentation.
#include "frontends/window/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "frontends/inspector/overlay.h"
#include "frontends/window/mode_badge.h"
#include "pc/front_end.h"

namespace window {
namespace {

// Shows the emulated screen in an SDL window, with an optional side panel and a badge.
// present_if_changed is the gate: at most once a refresh it compares the frame buffer with the
// copy last shown, asks the panel for a new image, and draws only if something differs or stale_
// is set. Most changes of state therefore just set stale_ and leave the drawing to the next call.
// Placement is worked out afresh by layout() for drawing and pointer tests alike, so the two agree
// on where things are.
constexpr int FALLBACK_REFRESH_HZ = 60;
constexpr int COMFORT_PERCENT = 90;  // of the desktop's usable area
// The side panel is made again at most this often: live enough to read,
// and a fraction of the cost of once a refresh.
constexpr auto PANEL_PERIOD = std::chrono::milliseconds(50);

// The window's size at scale 1: 320 across and 240 (4:3) or 200 down.
int unit_height(input::PictureShape shape) {
  // Multiplied before dividing: 320 * 3 / 4 is 240, while 3 / 4 first would give 0.
  return input::SCREEN_WIDTH * shape.aspect_height / shape.aspect_width;
}

int comfortable_scale(input::PictureShape shape) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  // With 1920 x 1040 usable, 1728 / 320 gives 5 across and 936 / 240 gives 3 down, so the scale is
  // 3. A desktop too small for one unit still gets 1.
  const int across = usable.w * COMFORT_PERCENT / 100 / input::SCREEN_WIDTH;
  const int down = usable.h * COMFORT_PERCENT / 100 / unit_height(shape);
  return std::max(1, std::min(across, down));
}

input::Clock::duration refresh_period_of(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int hz = FALLBACK_REFRESH_HZ;
  // SDL reports a rate of 0 when it is unknown, which would divide by zero below. At 60 Hz the
  // period is 16,666,666 ns.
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
    // No Display owns the window yet, so it has to be destroyed here. The error is read first,
    // before another SDL call can replace it.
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
      picture_(std::make_unique<Picture>(renderer, options.filter)),
      whole_factors_(options.filter == Filter::nearest),
      shape_(options.shape),
      zoom_(options.zoom),
      refresh_period_(refresh_period_of(window)) {}

Display::~Display() {
  // Left to the member's own destructor, the picture would go after this body, when the renderer
  // no longer exists. Textures go first, then the renderer, then the window.
  picture_.reset();  // its textures belong to the renderer
  if (panel_texture_ != nullptr) SDL_DestroyTexture(panel_texture_);
  if (badge_texture_ != nullptr) SDL_DestroyTexture(badge_texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

std::uint32_t Display::window_id() const { return SDL_GetWindowID(window_); }

WindowLayout Display::layout() const {
  LayoutRequest request;
  // Measured in drawing pixels, which on a high-DPI display can outnumber the window coordinates
  // that SDL_GetWindowSize gives.
  SDL_GetRendererOutputSize(renderer_, &request.width, &request.height);
  if (panel_ != nullptr) {
    request.panel_width = panel_->width();
    request.panel_height = panel_->height();
  }
  request.shape = shape_;
  request.whole_factors = whole_factors_;
  request.zoom = zoom_;
  request.badge_characters = static_cast<int>(badge_text_.size());
  return window_layout(request);
}

void Display::draw_now() {
  const WindowLayout at = layout();
  const bool graphics = pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  // Outside graphics mode the picture gets null in place of a frame buffer. The panel and the
  // badge are drawn after it, so they lie on top.
  picture_->draw(graphics ? pc::frame_buffer() : nullptr, at.picture,
                 at.picture_area);
  if (panel_texture_ != nullptr) {
    // Its text is a bitmap font: whole scales sampled nearest; shrunk below
    // its own size, smoothed, so that every row of a glyph still counts.
    const bool shrunk = at.panel_scale == 0;
    if (shrunk != panel_shrunk_) {
      SDL_SetTextureScaleMode(
          panel_texture_, shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      panel_shrunk_ = shrunk;
    }
    const SDL_Rect target{at.panel.x, at.panel.y, at.panel.width,
                          at.panel.height};
    SDL_RenderCopy(renderer_, panel_texture_, nullptr, &target);
  }
  draw_badge(at);
  SDL_RenderPresent(renderer_);
}

namespace {

// An RGB image into a streaming texture of its size, made when there is none.
void upload(SDL_Renderer* renderer, SDL_Texture*& texture,
            const inspector::RgbImage& image) {
  // The texture keeps the size of the first image it was made for, so set_badge and
  // show_side_panel destroy theirs when the image may change size. If creation fails the caller's
  // pointer stays null, and a later call tries again.
  if (texture == nullptr) {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                SDL_TEXTUREACCESS_STREAMING, image.width(),
                                image.height());
    if (texture == nullptr) return;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  // The source is read straight through, three bytes a pixel with no gap between rows, while each
  // target row starts at a multiple of pitch, which may be wider than the image.
  const std::uint8_t* in = image.bytes().data();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) +
                                                 y * pitch);
    for (int x = 0; x < image.width(); ++x, in += 3) {
      // Opaque ARGB: bytes 0x12, 0x34, 0x56 become 0xFF123456.
      row[x] = 0xFF000000u | (std::uint32_t{in[0]} << 16) |
               (std::uint32_t{in[1]} << 8) | in[2];
    }
  }
  SDL_UnlockTexture(texture);
}

}  // namespace

void Display::draw_badge(const WindowLayout& at) {
  // The layout can leave the badge no width, and then no texture is made for it.
  if (badge_text_.empty() || at.badge.width <= 0) return;
  if (badge_texture_ == nullptr) {
    upload(renderer_, badge_texture_, mode_badge_image(badge_text_));
    if (badge_texture_ == nullptr) return;
  }
  const SDL_Rect target{at.badge.x, at.badge.y, at.badge.width,
                        at.badge.height};
  SDL_RenderCopy(renderer_, badge_texture_, nullptr, &target);
}

void Display::set_badge(const std::string& text) {
  // update_title passes the text along with every title, so an unchanged one must not cost a new
  // texture and a redraw.
  if (text == badge_text_) return;
  badge_text_ = text;
  if (badge_texture_ != nullptr) SDL_DestroyTexture(badge_texture_);
  badge_texture_ = nullptr;
  stale_ = true;
}

void Display::present_if_changed(input::Clock::time_point now) {
  if (now < next_present_) return;
  // Looked at once a refresh, changed or not: comparing the frame buffer at
  // every pass would cost more than the passes.
  next_present_ = now + refresh_period_;
  const int mode = pc::video_mode();
  const bool graphics = mode == pc::VIDEO_MODE_GRAPHICS;
  // In other modes only a change of mode counts, as the frame buffer is not what is shown.
  const bool changed =
      mode != shown_mode_ ||
      (graphics &&
       std::memcmp(shown_.data(), pc::frame_buffer(), shown_.size()) != 0);
  const inspector::RgbImage* panel_image = nullptr;
  // A panel without a texture is not held to PANEL_PERIOD, so a newly shown one appears at the
  // first present. A null answer from update leaves the texture as it is.
  if (panel_ != nullptr && (now >= next_panel_ || panel_texture_ == nullptr)) {
    next_panel_ = now + PANEL_PERIOD;
    panel_image = panel_->update(panel_texture_ == nullptr);
  }
  if (panel_image != nullptr) {
    // Noted before upload, which makes the texture and would hide that it was missing.
    const bool fresh = panel_texture_ == nullptr;
    upload(renderer_, panel_texture_, *panel_image);
    // A flag left true by the previous texture would make draw_now skip the switch to smoothing.
    if (fresh) panel_shrunk_ = false;  // made nearest
  }
  if (!changed && !stale_ && panel_image == nullptr) return;

  if (graphics) std::memcpy(shown_.data(), pc::frame_buffer(), shown_.size());
  shown_mode_ = mode;
  stale_ = false;
  draw_now();
}

void Display::present_now() {
  stale_ = true;
  // The clock's zero time lets the call below through the refresh gate, which then sets the next
  // present as usual. The panel still keeps to its own period.
  next_present_ = input::Clock::time_point{};
  present_if_changed(input::Clock::now());
}

void Display::toggle_fullscreen() {
  // The desktop flag is made of several bits, one of them shared with plain full screen, so the
  // masked value is compared with the whole flag.
  const bool full =
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
      SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

void Display::toggle_zoom() {
  zoom_ = !zoom_;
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
    // In a window 640 wide drawn at 1280 pixels, x = 100 becomes 200. The product is taken in 64
    // bits so that it cannot overflow, and a window of no size leaves the position as it was.
    x = static_cast<int>(std::int64_t{x} * width / window_width);
    y = static_cast<int>(std::int64_t{y} * height / window_height);
  }
}

input::Rect Display::picture_rect() const { return layout().picture; }

bool Display::over_picture(int x, int y) const {
  // Both tests use one layout. Zoomed, the picture reaches beyond its area, so the first test
  // alone would also accept pixels under the panel.
  const WindowLayout at = layout();
  return input::over_picture(at.picture, x, y) &&
         input::over_picture(at.picture_area, x, y);
}

input::Rect Display::side_panel_rect() const {
  if (panel_ == nullptr) return {};
  return layout().panel;
}

void Display::show_side_panel(SidePanel* panel) {
  if (panel == panel_) return;
  // Full screen or maximised, the size is not this code's to change, so the window neither grows
  // nor shrinks and the layout makes the room.
  const bool resizable = (SDL_GetWindowFlags(window_) &
                          (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0;
  if (panel_ != nullptr && before_panel_ && resizable) {
    // Back to its size before, unless the person has resized it since.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width == grown_to_.width && height == grown_to_.height) {
      SDL_SetWindowSize(window_, before_panel_->width, before_panel_->height);
      SDL_SetWindowPosition(window_, before_panel_->x, before_panel_->y);
    }
  }
  // Forgotten even when the window was not put back, so that an old size is never restored for a
  // later panel.
  before_panel_.reset();
  panel_ = panel;
  if (panel_texture_ != nullptr) SDL_DestroyTexture(panel_texture_);
  panel_texture_ = nullptr;
  stale_ = true;
  next_present_ =
      input::Clock::time_point{};  // at once, not at the next refresh
  // Comes after panel_ is set, since grow_for_panel reads the new panel's size through it.
  if (panel_ != nullptr && resizable) grow_for_panel();
}

// The window widens by the panel at the whole scale its height allows, and
// grows to the panel's height where it is shorter, as far as the desktop's
// usable area (less the window's frame) lets it, moving to stay on it. The
// layout then shares whatever size it got.
void Display::grow_for_panel() {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  // For a panel 480 high, a window 960 high gives scale 2 and adds twice the panel's width. One
  // 300 high would give 0, so it is raised to 1 and the height is asked to grow instead.
  const int scale = std::max(1, height / panel_->height());
  int wanted_width = width + panel_->width() * scale;
  int wanted_height = std::max(height, panel_->height());
  SDL_Rect usable{};
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (index < 0 || SDL_GetDisplayUsableBounds(index, &usable) != 0 ||
      usable.w <= 0 || usable.h <= 0) {
    return;  // nowhere known to grow into: the picture makes room instead
  }
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;  // none known: none, as without a manager
  }
  // The inner min stops at the usable width less the frame, and the outer max keeps a window that
  // is already wider from shrinking. With 1920 usable and no frame, 1280 wanting 2000 gets 1920.
  wanted_width =
      std::max(width, std::min(wanted_width, usable.w - left - right));
  wanted_height =
      std::max(height, std::min(wanted_height, usable.h - top - bottom));
  // before_panel_ stays empty here, so taking the panel away later leaves the window alone.
  if (wanted_width == width && wanted_height == height) return;
  // Moves left only as far as needed: on a 1920 desktop without a frame, a window at x = 800
  // growing to 1280 goes to 640. The outer max makes the left edge win if both cannot fit.
  const int new_x = std::max(
      usable.x + left, std::min(x, usable.x + usable.w - right - wanted_width));
  const int new_y =
      std::max(usable.y + top,
               std::min(y, usable.y + usable.h - bottom - wanted_height));
  before_panel_ = input::Rect{x, y, width, height};
  // The size asked for, which show_side_panel later compares with the actual one to tell whether
  // the window was resized since.
  grown_to_ = {new_x, new_y, wanted_width, wanted_height};
  if (new_x != x || new_y != y) SDL_SetWindowPosition(window_, new_x, new_y);
  SDL_SetWindowSize(window_, wanted_width, wanted_height);
}

void Display::show_host_pointer(bool show) {
  // The remembered state starts as shown, like SDL's own cursor, so repeated calls cost nothing.
  if (show == host_pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  host_pointer_shown_ = show;
}

}  // namespace window
