// The closer view (Zoom on the page and in the window): the picture at its
// shape, magnified so that the arena (the top-left 120 x 128 pixels, where
// all the program's drawing is) fills the drawing area; the rest of the
// screen, always black, lies off it. No window system here.
#pragma once

#include "frontends/input/picture_geometry.h"

namespace input {

// The picture's rectangle in an area of width x height drawing pixels: the
// largest of the shape whose arena fits the area, the arena centred. It may
// reach past the area's right and bottom edges.
Rect arena_view(int width, int height, PictureShape shape = SHAPE_4_3);

// The same at whole factors only (whole_factor_box's), for plain nearest
// sampling: the largest whose arena fits, the arena centred.
Rect arena_view_whole(int width, int height, PictureShape shape);

}  // namespace input
