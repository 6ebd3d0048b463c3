// The inspector's picture: a copy of the arena as the screen shows it,
// magnified, with layers drawn over the copy, and the panel beside it. It
// draws into its own RGB images only, never into the emulated frame buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"

namespace inspector {

struct Rgb {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Three bytes a pixel, row after row.
class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height, Rgb fill = {0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::uint8_t* data() { return bytes_.data(); }  // for writing rows fast

  Rgb at(int x, int y) const;
  // Pixels outside the image are left alone.
  void set(int x, int y, Rgb colour);
  void fill_rect(int x, int y, int w, int h, Rgb colour);
  // Mixes colour into the rectangle: alpha 0 keeps it, 256 replaces it.
  void blend_rect(int x, int y, int w, int h, Rgb colour, int alpha);
  void outline_rect(int x, int y, int w, int h, Rgb colour, int thickness);
  void draw_line(int x0, int y0, int x1, int y1, Rgb colour, int thickness);
  // Copies source with its top-left pixel at (x, y).
  void paste(const RgbImage& source, int x, int y);
  // The w x h pixels from (x, y) on; outside the image they are black.
  RgbImage crop(int x, int y, int w, int h) const;

 private:
  std::size_t pixel_index(int x, int y) const {
    return (static_cast<std::size_t>(y) * width_ + x) * 3;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// A 320 x 200 screen of palette indices through the default palette.
RgbImage screen_image(const std::uint8_t* indexed);

// The arena's 120 x 128 pixels of a screen image, each drawn as a square
// of scale x scale pixels (scale >= 1).
RgbImage arena_view(const RgbImage& screen, int scale);

// Which layers to draw over the arena.
struct Layers {
  bool states = true;     // every agent in its state's colour
  bool goals = true;      // the goals of the agents not at rest
  bool all_marks = true;  // every cell marked in the last tick, faintly
  bool leg = true;        // the chosen agent's leg, start to goal
  bool marks = true;      // the cells holding the chosen agent's id
  bool wall = true;       // the chosen agent's wall cell and heading
  bool probes = true;     // the chosen agent's probe walks and the obstacle
                          // its step marked, when it probed or gave up
  bool route = true;      // the chosen agent's trail since its goal was set
                          // and the shortest route from where it set out
};

// Parses "states,goals,leg" and the like; "all" and "none" as well.
// Returns nothing for an unknown name.
std::optional<Layers> parse_layers(std::string_view names);

Rgb state_colour(AgentState state);
// The colour of a probe walk on that side: the colour of following it.
Rgb probe_colour(std::int32_t side);
inline constexpr Rgb MARK_COLOUR = {255, 140, 0};  // the chosen agent's
inline constexpr Rgb OTHER_MARK_COLOUR = {90, 110, 255};
inline constexpr Rgb LEG_COLOUR = {255, 255, 170};
inline constexpr Rgb GOAL_COLOUR = {255, 255, 255};
inline constexpr Rgb CHOSEN_COLOUR = {255, 255, 255};
inline constexpr Rgb WALL_CELL_COLOUR = {255, 60, 60};
inline constexpr Rgb PANEL_BACKGROUND = {24, 24, 32};
inline constexpr Rgb SHORTEST_ROUTE_COLOUR = {0, 255, 160};
inline constexpr Rgb TRAIL_COLOUR = {255, 120, 180};

// Draws the layers over an arena view made by arena_view at this scale;
// chosen may be null (no agent chosen).
void draw_layers(RgbImage& view, int scale, const harness::WorldSnapshot& world,
                 const Layers& layers, const AgentView* chosen);

// One line of the panel; a swatch is a small square of colour before it.
struct PanelLine {
  std::string text;
  Rgb colour = {220, 220, 220};
  std::optional<Rgb> swatch;
};

// Text in the panel font, each font pixel a scale x scale square.
void draw_text(RgbImage& image, int x, int y, std::string_view text, Rgb colour,
               int scale);
// Pixels a line of n characters takes across at this scale.
int text_width(std::size_t characters, int scale);

constexpr int PANEL_CHARACTERS = 36;  // characters a panel line holds

// A rectangle of cells, corners included.
struct CellRect {
  std::int32_t x0, y0, x1, y1;
};
constexpr CellRect WHOLE_ARENA = {0, 0, harness::ARENA_WIDTH - 1,
                                  harness::ARENA_HEIGHT - 1};

// The whole inspector view: the magnified arena (or the region of it) with
// its layers on the left, the panel's lines on the right, each font pixel
// text_scale x text_scale picture pixels.
RgbImage inspector_view(const RgbImage& screen,
                        const harness::WorldSnapshot& world,
                        const Layers& layers, const AgentView* chosen,
                        const std::vector<PanelLine>& panel, int scale,
                        const CellRect& region = WHOLE_ARENA,
                        int text_scale = 2);

}  // namespace inspector
