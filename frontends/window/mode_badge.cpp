// The badge's words and picture.
#include "frontends/window/mode_badge.h"

#include "frontends/inspector/font.h"
#include "frontends/window/window_layout.h"

namespace window {
namespace {

// Turns the program's mode into a short label and paints that label as a one-line image. The two
// steps meet only in the string: the painter is not told the mode but picks its colour from words
// it finds in the text, so rewording a label can also change its colour.
constexpr inspector::Rgb PLATE = {40, 40, 56};
constexpr inspector::Rgb EDIT_TEXT = {120, 240, 240};        // the walls' hue
constexpr inspector::Rgb SIMULATION_TEXT = {255, 200, 120};  // warmer
constexpr inspector::Rgb OTHER_TEXT = {210, 210, 210};

}  // namespace

std::string badge_text(inspector::Mode mode, bool playing) {
  std::string text;
  switch (mode) {
    case inspector::Mode::edit: text = "EDIT MODE"; break;
    case inspector::Mode::simulation: text = "SIMULATION MODE"; break;
    case inspector::Mode::ended: return "ENDED";
    case inspector::Mode::not_known: return "";
  }
  return playing ? "PLAYING - " + text : text;
}

inspector::RgbImage mode_badge_image(const std::string& text) {
  const int characters = static_cast<int>(text.size());
  inspector::RgbImage image(badge_width(characters, 1), badge_height(1), PLATE);
  const int pad = (badge_height(1) - inspector::GLYPH_HEIGHT) / 2;
  // Searched for rather than compared, because a playing script gives "PLAYING - EDIT MODE", which
  // must still get EDIT_TEXT.
  const inspector::Rgb colour =
      text.find("EDIT") != std::string::npos         ? EDIT_TEXT
      : text.find("SIMULATION") != std::string::npos ? SIMULATION_TEXT
                                                     : OTHER_TEXT;
  inspector::draw_text(image, pad, pad, text, colour, 1);
  return image;
}

}  // namespace window
