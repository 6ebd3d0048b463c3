// The page's closer view for small screens: the picture at its 4:3 shape,
// magnified so that the arena (the top-left 120 x 128 pixels, where all the
// program's drawing is) fills the canvas; the rest of the screen, always
// black, lies off the canvas. No emscripten in here.
#pragma once

#include "frontends/input/picture_geometry.h"

namespace web {

// The picture's rectangle in a canvas of width x height drawing pixels: the
// largest at 4:3 whose arena fits the canvas, the arena centred. It may
// reach past the canvas's right and bottom edges.
input::Rect arena_view(int width, int height);

}  // namespace web
