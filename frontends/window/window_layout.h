// Where things go in the window's drawing area: the PC's picture (whole, or
// zoomed to its arena), the inspector's panel beside it or below it, and the
// mode badge. Plain drawing pixels; no window system here.
#pragma once

#include "frontends/input/picture_geometry.h"

namespace window {

struct LayoutRequest {
  int width = 0;  // the drawing area
  int height = 0;
  int panel_width = 0;  // the panel's image at its own size; 0: no panel
  int panel_height = 0;
  input::PictureShape shape = input::SHAPE_4_3;
  bool whole_factors = false;  // plain nearest sampling at whole factors
  bool zoom = false;           // the arena fills the picture's part
  int badge_characters = 0;    // the badge's text; 0: no badge
};

struct WindowLayout {
  // The picture's part of the drawing area: the picture letterboxed in it.
  input::Rect picture_area;
  // The PC's screen. Zoomed, it reaches past picture_area, which clips it.
  input::Rect picture;
  // The panel's image: empty without a panel. panel_scale is its whole
  // scale, or 0 where even its own size does not fit: then it is shrunk.
  input::Rect panel;
  int panel_scale = 0;
  // The mode badge, off the arena: over the letterbox or the black of the
  // PC's screen where there is room. badge_scale is its font's scale.
  input::Rect badge;
  int badge_scale = 0;
};

// The smallest the picture is made to give the panel room: a drawing pixel
// a screen pixel (320 across), or half the area's width where it is
// narrower than twice that.
constexpr int SMALLEST_PICTURE_WIDTH = input::SCREEN_WIDTH;

// The panel's text at the largest whole scale that leaves the picture
// SMALLEST_PICTURE_WIDTH across, beside the picture or below it, whichever
// leaves the picture larger (beside when both do as well); shrunk to fit
// when not even its own size does.
WindowLayout window_layout(const LayoutRequest& request);

// The badge's size at a font scale, for a text of this many characters.
int badge_width(int characters, int scale);
int badge_height(int scale);

}  // namespace window
