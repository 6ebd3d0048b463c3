// Drawing the heat map.
#include "tools/lab/heatmap.h"

#include <algorithm>
#include <cstdio>

#include "frontends/inspector/font.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace lab {
namespace {

using inspector::Rgb;
using inspector::RgbImage;

constexpr Rgb TEXT = {220, 220, 220};
constexpr int TEXT_SCALE = 2;
constexpr int LINE = (inspector::GLYPH_HEIGHT + 5) * TEXT_SCALE;
// The legend's width in characters; a longer line of text would run past the margin.
constexpr int LEGEND_CHARACTERS = 30;

Rgb mix(Rgb a, Rgb b, double t) {
  const auto channel = [t](std::uint8_t x, std::uint8_t y) {
    // y - x is worked out as an int, so a falling channel goes below zero as it should; the added
    // 0.5 rounds to the nearest value instead of cutting down.
    return static_cast<std::uint8_t>(x + (y - x) * t + 0.5);
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// The arena as the program draws it, walls and frame, without agents.
RgbImage arena_picture(const maps::GridMap& walls, int scale) {
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES, 0);
  for (int y = 0; y < harness::ARENA_HEIGHT; ++y) {
    for (int x = 0; x < harness::ARENA_WIDTH; ++x) {
      // The outermost cells are drawn as frame whatever the wall map holds there.
      const bool ring = x == 0 || y == 0 || x == harness::ARENA_WIDTH - 1 ||
                        y == harness::ARENA_HEIGHT - 1;
      // One byte a pixel, in rows of the screen's width rather than the arena's, since
      // screen_image reads a whole screen.
      screen[static_cast<std::size_t>(y) * pc::SCREEN_WIDTH_PIXELS + x] =
          static_cast<std::uint8_t>(ring ? harness::COLOUR_FRAME
                                    : walls.is_wall(x, y)
                                        ? harness::COLOUR_WALL
                                        : harness::COLOUR_EMPTY);
    }
  }
  return inspector::arena_view(inspector::screen_image(screen.data()), scale);
}

std::string percent(std::int64_t part, std::int64_t whole) {
  char text[32];
  // A whole of zero, as when no goal could be reached, gives 0.0% instead of a division by zero.
  std::snprintf(text, sizeof text, "%.1f%%",
                whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0.0);
  return text;
}

}  // namespace

std::int32_t came_near(const GoalResult& result) {
  return result.arrived + result.in_crowd;
}

Rgb share_colour(double share) {
  constexpr Rgb RED = {200, 40, 40};
  constexpr Rgb YELLOW = {235, 205, 40};
  constexpr Rgb GREEN = {40, 190, 80};
  // More agents can come near than had a route, so a share above 1 is possible and is held at full
  // green.
  share = std::clamp(share, 0.0, 1.0);
  // Each half of the range is stretched to 0..1 for its own pair of colours: 0.25 becomes 0.5
  // between red and yellow, which is {218, 123, 40}.
  return share < 0.5 ? mix(RED, YELLOW, share * 2)
                     : mix(YELLOW, GREEN, (share - 0.5) * 2);
}

// Paints in layers: the arena, the goals' blocks, then the dots. The finished arena is pasted at
// the left of a wider image and the legend is written down its right side, y moving on with each
// line.
RgbImage draw_heatmap(const maps::GridMap& walls,
                      const std::vector<GoalResult>& results,
                      const HeatmapLook& look) {
  const int s = look.scale;
  RgbImage arena = arena_picture(walls, s);
  std::int64_t reachable = 0;
  std::int64_t arrived = 0;
  std::int64_t missed_goals = 0;
  for (const GoalResult& r : results) {
    reachable += r.reachable;
    // Capped goal by goal, so that a surplus at one goal cannot hide a miss at another in the
    // total, nor take it over 100%.
    arrived += std::min(came_near(r), r.reachable);
    const Rgb colour =
        r.reachable == 0
            ? UNREACHED_COLOUR
            : share_colour(static_cast<double>(came_near(r)) / r.reachable);
    // The block the goal stands for, as the sweep cut the interior.
    const int x0 = 1 + (r.goal.x - 1) / look.block * look.block;
    // The interior begins at 1, so blocks are counted from there. With block 3 a goal at 5 gives 1
    // + 4 / 3 * 3 = 4, the block 4 to 6; the whole-number division has to come before the
    // multiplication.
    const int y0 = 1 + (r.goal.y - 1) / look.block * look.block;
    for (int y = y0; y < y0 + look.block; ++y) {
      for (int x = x0; x < x0 + look.block; ++x) {
        // Blocks at the right and bottom edges may reach past the interior, and walls keep their
        // own colour. The bounds are tested first, so is_wall is not asked about cells beyond
        // them.
        if (x > maps::INTERIOR_WIDTH || y > maps::INTERIOR_HEIGHT ||
            walls.is_wall(x, y)) {
          continue;
        }
        arena.fill_rect(x * s, y * s, s, s, colour);
      }
    }
  }
  // The dots last, so that no block covers one.
  for (const GoalResult& r : results) {
    // A goal that no agent could reach has 0 >= 0 here and gets no dot, unless it was none the
    // less missed by nobody: only a shortfall is marked.
    if (came_near(r) >= r.reachable) continue;
    ++missed_goals;
    // Small, so that a sweep of every cell still shows its colours.
    const int dot = std::max(1, s / 4);
    // Centres the dot in its cell: at scale 4 the dot is 1 pixel wide and sits 1 pixel in.
    const int inset = (s - dot) / 2;
    arena.fill_rect(r.goal.x * s + inset, r.goal.y * s + inset, dot, dot,
                    MISSED_MARK_COLOUR);
  }

  const int margin = 12;
  const int legend_width =
      2 * margin + inspector::text_width(LEGEND_CHARACTERS, TEXT_SCALE);
  // At least 360 pixels high, so that a small scale still leaves the legend room.
  RgbImage image(arena.width() + legend_width, std::max(arena.height(), 360),
                 inspector::PANEL_BACKGROUND);
  image.paste(arena, 0, 0);
  const int left = arena.width() + margin;
  int y = margin;
  const auto text = [&](const std::string& line, Rgb colour = TEXT) {
    inspector::draw_text(image, left, y, line, colour, TEXT_SCALE);
    y += LINE;
  };
  const int swatch = inspector::GLYPH_HEIGHT * TEXT_SCALE;
  const auto swatch_line = [&](Rgb colour, const std::string& line,
                               bool dot = false) {
    image.fill_rect(left, y, swatch, swatch, colour);
    if (dot) {
      image.fill_rect(left + swatch / 4, y + swatch / 4, swatch / 2, swatch / 2,
                      MISSED_MARK_COLOUR);
    }
    inspector::draw_text(image, left + swatch + 8, y, line, TEXT, TEXT_SCALE);
    y += LINE;
  };
  if (!look.title.empty()) text(look.title, {255, 255, 255});
  text(std::to_string(results.size()) + " goals" +
       (look.block > 1 ? ", each " + std::to_string(look.block) + "x" +
                             std::to_string(look.block) + " cells"
                       : ""));
  y += LINE / 2;
  text("arrived or in the goal's");
  text("crowd, of the agents that");
  text("could reach the goal:");
  // The scale: a bar from red to green, labelled at its ends and middle.
  const int bar = inspector::text_width(LEGEND_CHARACTERS - 4, TEXT_SCALE);
  for (int i = 0; i < bar; ++i) {
    // Divided by bar - 1, so that the last column has a share of exactly 1 and both ends show the
    // pure colours.
    image.fill_rect(left + i, y, 1, swatch * 2,
                    share_colour(static_cast<double>(i) / (bar - 1)));
  }
  y += swatch * 2 + 6;
  inspector::draw_text(image, left, y, "0%", TEXT, TEXT_SCALE);
  // Moved left by half the width of its three characters, to stand centred under the bar's middle.
  inspector::draw_text(
      image, left + bar / 2 - inspector::text_width(3, TEXT_SCALE) / 2, y,
      "50%", TEXT, TEXT_SCALE);
  inspector::draw_text(image, left + bar - inspector::text_width(4, TEXT_SCALE),
                       y, "100%", TEXT, TEXT_SCALE);
  y += LINE + LINE / 2;
  swatch_line(UNREACHED_COLOUR, "no agent could reach it");
  swatch_line(share_colour(0.5), "some could have, did not", true);
  {
    // A screen with one wall pixel goes through the same conversion as the arena, so the swatch
    // follows the colour the picture gives walls.
    std::vector<std::uint8_t> one(pc::FRAME_BUFFER_BYTES, 0);
    one[0] = static_cast<std::uint8_t>(harness::COLOUR_WALL);
    swatch_line(inspector::screen_image(one.data()).at(0, 0), "wall");
  }
  y += LINE / 2;
  // Weighted by agents, not the mean of the goals' shares: a goal that more agents could reach
  // counts for more.
  text("all goals: " + percent(arrived, reachable) + " came near");
  text("goals with a miss: " + std::to_string(missed_goals));
  return image;
}

}  // namespace lab
