// The window's layout.
#include "frontends/window/window_layout.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "frontends/input/arena_view.h"
#include "frontends/inspector/font.h"
#include "frontends/inspector/overlay.h"
#include "harness/world_snapshot.h"

namespace window {
namespace {

using input::Rect;

// Font pixels of room around the badge's text, and of the badge's distance
// from the picture's edges and the arena.
constexpr int BADGE_PAD = 2;
constexpr int BADGE_MARGIN = 4;
// The badge's font scale: the picture's own, but at least this where there
// is room, and no more than that.
constexpr int SMALLEST_BADGE_SCALE = 2;
constexpr int LARGEST_BADGE_SCALE = 4;

int right(const Rect& r) { return r.x + r.width; }
int bottom(const Rect& r) { return r.y + r.height; }

Rect picture_in(const Rect& area, const LayoutRequest& request) {
  Rect box;
  if (request.zoom) {
    box = request.whole_factors
              ? input::arena_view_whole(area.width, area.height, request.shape)
              : input::arena_view(area.width, area.height, request.shape);
  } else {
    box = request.whole_factors
              ? input::whole_factor_box(area.width, area.height, request.shape)
              : input::letterbox(area.width, area.height, request.shape);
  }
  return {area.x + box.x, area.y + box.y, box.width, box.height};
}

// A way of sharing the area between the picture and the panel.
struct Arrangement {
  Rect picture_area;
  Rect panel;
};

// The panel, panel_w x panel_h, beside the picture (on the right) or below
// it, both centred across the other way; none if it does not fit.
std::optional<Arrangement> arrange(const LayoutRequest& request, int panel_w,
                                   int panel_h, bool beside) {
  const int w = request.width;
  const int h = request.height;
  if (panel_w > w || panel_h > h) return std::nullopt;
  Arrangement a;
  if (beside) {
    a.picture_area = {0, 0, w - panel_w, h};
    a.panel = {w - panel_w, (h - panel_h) / 2, panel_w, panel_h};
  } else {
    a.picture_area = {0, 0, w, h - panel_h};
    a.panel = {(w - panel_w) / 2, h - panel_h, panel_w, panel_h};
  }
  if (a.picture_area.width <= 0 || a.picture_area.height <= 0) {
    return std::nullopt;
  }
  return a;
}

int picture_width(const Arrangement& a, const LayoutRequest& request) {
  return input::letterbox(a.picture_area.width, a.picture_area.height,
                          request.shape)
      .width;
}

// The better of the two ways at this panel size whose picture is at least
// smallest across; none when neither is.
std::optional<Arrangement> best(const LayoutRequest& request, int panel_w,
                                int panel_h, int smallest) {
  std::optional<Arrangement> chosen;
  for (const bool beside : {true, false}) {
    const std::optional<Arrangement> a =
        arrange(request, panel_w, panel_h, beside);
    if (!a || picture_width(*a, request) < smallest) continue;
    if (!chosen || picture_width(*a, request) > picture_width(*chosen, request))
      chosen = a;
  }
  return chosen;
}

// The panel smaller than its own size, kept to its shape: the largest that
// leaves the picture smallest across, either way.
Arrangement shrunk(const LayoutRequest& request, int smallest) {
  const std::int64_t pw = request.panel_width;
  const std::int64_t ph = request.panel_height;
  const std::int64_t w = request.width;
  const std::int64_t h = request.height;
  const std::int64_t smallest_h =
      smallest * request.shape.aspect_height / request.shape.aspect_width;
  // In thousandths of the panel's own size.
  const std::int64_t beside = std::min(
      h * 1000 / ph, std::max<std::int64_t>(0, w - smallest) * 1000 / pw);
  const std::int64_t below = std::min(
      w * 1000 / pw, std::max<std::int64_t>(0, h - smallest_h) * 1000 / ph);
  const std::int64_t f = std::max<std::int64_t>(1, std::max(beside, below));
  const int panel_w =
      static_cast<int>(std::max<std::int64_t>(1, pw * f / 1000));
  const int panel_h =
      static_cast<int>(std::max<std::int64_t>(1, ph * f / 1000));
  const std::optional<Arrangement> a =
      arrange(request, panel_w, panel_h, beside >= below);
  if (a) return *a;
  return {{0, 0, request.width, request.height}, {}};
}

// The arena's part of the picture.
Rect arena_of(const Rect& picture) {
  return {picture.x, picture.y,
          picture.width * harness::ARENA_WIDTH / input::SCREEN_WIDTH,
          picture.height * harness::ARENA_HEIGHT / input::SCREEN_HEIGHT};
}

// The badge in the picture's part, off the arena: at the top right beside
// it, else at the bottom right below it, else at the top left, at the
// largest scale up to the picture's own (at least SMALLEST_BADGE_SCALE)
// that fits; at scale 1 in the top right corner where none does.
void place_badge(WindowLayout& layout, const LayoutRequest& request) {
  const Rect& area = layout.picture_area;
  const Rect arena = arena_of(layout.picture);
  const int picture_scale =
      std::clamp(layout.picture.height / input::SCREEN_HEIGHT,
                 SMALLEST_BADGE_SCALE, LARGEST_BADGE_SCALE);
  for (int scale = picture_scale; scale >= 1; --scale) {
    const int w = badge_width(request.badge_characters, scale);
    const int h = badge_height(scale);
    const int margin = BADGE_MARGIN * scale;
    const int fits_right = right(area) - margin - w;
    const int fits_down = bottom(area) - margin - h;
    if (h + 2 * margin > area.height || w + 2 * margin > area.width) continue;
    if (fits_right >= right(arena) + margin) {  // beside the arena
      layout.badge = {fits_right, std::max(area.y, arena.y) + margin, w, h};
    } else if (fits_down >= bottom(arena) + margin) {  // below it
      layout.badge = {fits_right, fits_down, w, h};
    } else if (area.x + margin + w + margin <= arena.x) {  // left of it
      layout.badge = {area.x + margin, std::max(area.y, arena.y) + margin, w,
                      h};
    } else {
      continue;
    }
    layout.badge_scale = scale;
    return;
  }
  layout.badge = {
      std::max(area.x, right(area) - badge_width(request.badge_characters, 1)),
      area.y, badge_width(request.badge_characters, 1), badge_height(1)};
  layout.badge_scale = 1;
}

}  // namespace

int badge_width(int characters, int scale) {
  return scale *
         (inspector::text_width(static_cast<std::size_t>(characters), 1) - 1 +
          2 * BADGE_PAD);
}

int badge_height(int scale) {
  return scale * (inspector::GLYPH_HEIGHT + 2 * BADGE_PAD);
}

WindowLayout window_layout(const LayoutRequest& request) {
  WindowLayout layout;
  layout.picture_area = {0, 0, std::max(request.width, 1),
                         std::max(request.height, 1)};
  if (request.panel_width > 0 && request.panel_height > 0 &&
      request.width > 1 && request.height > 1) {
    const int smallest = std::min(SMALLEST_PICTURE_WIDTH, request.width / 2);
    const int largest = std::min(request.width / request.panel_width,
                                 request.height / request.panel_height);
    std::optional<Arrangement> chosen;
    for (int scale = largest; scale >= 1 && !chosen; --scale) {
      chosen = best(request, request.panel_width * scale,
                    request.panel_height * scale, smallest);
      if (chosen) layout.panel_scale = scale;
    }
    if (!chosen) chosen = shrunk(request, smallest);
    layout.picture_area = chosen->picture_area;
    layout.panel = chosen->panel;
  }
  layout.picture = picture_in(layout.picture_area, request);
  if (request.badge_characters > 0) place_badge(layout, request);
  return layout;
}

}  // namespace window
