// The picture magnified to the arena.
#include "frontends/web/arena_view.h"

#include <algorithm>
#include <cstdint>

#include "harness/world_snapshot.h"

namespace web {

input::Rect arena_view(int width, int height) {
  using input::SCREEN_HEIGHT;
  using input::SCREEN_WIDTH;
  constexpr std::int64_t ARENA_W = harness::ARENA_WIDTH;
  constexpr std::int64_t ARENA_H = harness::ARENA_HEIGHT;
  const std::int64_t w = std::max(width, 1);
  const std::int64_t h = std::max(height, 1);
  // The picture's width W at 4:3 (height 3W/4) shows the arena ARENA_W / 320
  // of W wide and ARENA_H / 200 of 3W/4 tall; the larger W that fits both.
  const std::int64_t by_width = w * SCREEN_WIDTH / ARENA_W;
  const std::int64_t by_height = h * SCREEN_HEIGHT * 4 / (ARENA_H * 3);
  const std::int64_t picture_w =
      std::max<std::int64_t>(1, std::min(by_width, by_height));
  const std::int64_t picture_h = std::max<std::int64_t>(1, picture_w * 3 / 4);
  const std::int64_t arena_w = picture_w * ARENA_W / SCREEN_WIDTH;
  const std::int64_t arena_h = picture_h * ARENA_H / SCREEN_HEIGHT;
  return {static_cast<int>((w - arena_w) / 2),
          static_cast<int>((h - arena_h) / 2), static_cast<int>(picture_w),
          static_cast<int>(picture_h)};
}

}  // namespace web
