// The window's own screenshot (Ctrl+Alt+S): the PC's screen as the program
// left it, made from its frame buffer rather than read back from the X
// server, so it shows the world the window stands at even while the
// server has yet to show the picture presented last.
#pragma once

#include <string>
#include <vector>

#include "support/window_session.h"

namespace test_support {

struct WindowShot {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;  // 8 bits a channel, rows top to bottom

  // Whether screen pixel (x, y) shows palette colour index: each is a block
  // of whole image pixels, read at the block's middle.
  bool is(int x, int y, int index) const;
};

// Ctrl+Alt+S in the session's window, and the PNG its title then names,
// read and removed. Empty (no width), with why in failure, when none came.
WindowShot take_window_screenshot(WindowSession& session, std::string& failure);

}  // namespace test_support
