// The picture magnified to the arena.
#include "frontends/input/arena_view.h"

#include <algorithm>
#include <cstdint>

#include "harness/world_snapshot.h"

namespace input {
namespace {

constexpr std::int64_t ARENA_W = harness::ARENA_WIDTH;
constexpr std::int64_t ARENA_H = harness::ARENA_HEIGHT;

// The picture placed so that its arena stands in the middle of the area.
Rect arena_centred(std::int64_t w, std::int64_t h, std::int64_t picture_w,
                   std::int64_t picture_h) {
  const std::int64_t arena_w = picture_w * ARENA_W / SCREEN_WIDTH;
  const std::int64_t arena_h = picture_h * ARENA_H / SCREEN_HEIGHT;
  return {static_cast<int>((w - arena_w) / 2),
          static_cast<int>((h - arena_h) / 2), static_cast<int>(picture_w),
          static_cast<int>(picture_h)};
}

}  // namespace

Rect arena_view(int width, int height, PictureShape shape) {
  const std::int64_t w = std::max(width, 1);
  const std::int64_t h = std::max(height, 1);
  // The picture's width W (height W * aspect_height / aspect_width) shows
  // the arena ARENA_W / 320 of W wide and ARENA_H / 200 of its height
  // tall; the larger W that fits both.
  const std::int64_t by_width = w * SCREEN_WIDTH / ARENA_W;
  const std::int64_t by_height =
      h * SCREEN_HEIGHT * shape.aspect_width / (ARENA_H * shape.aspect_height);
  const std::int64_t picture_w =
      std::max<std::int64_t>(1, std::min(by_width, by_height));
  const std::int64_t picture_h = std::max<std::int64_t>(
      1, picture_w * shape.aspect_height / shape.aspect_width);
  return arena_centred(w, h, picture_w, picture_h);
}

Rect arena_view_whole(int width, int height, PictureShape shape) {
  const std::int64_t w = std::max(width, 1);
  const std::int64_t h = std::max(height, 1);
  // The whole screen's box in an area as much larger than this one as the
  // screen is than the arena: its arena then fits this area.
  const Rect box =
      whole_factor_box(static_cast<int>(w * SCREEN_WIDTH / ARENA_W),
                       static_cast<int>(h * SCREEN_HEIGHT / ARENA_H), shape);
  return arena_centred(w, h, box.width, box.height);
}

}  // namespace input
