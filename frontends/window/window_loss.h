// A window destroyed by another program (xdotool windowclose, xkill -id, a
// crashed window manager) is a closing too: the program ends its usual way.
#pragma once

struct SDL_Window;

namespace window {

// Xlib's own answer to a request about a window that no longer exists is to
// end the process at once, status 1. While a WindowLossWatch lives, the
// first such error about the watched window is taken instead as the window
// closing: a message on standard error and SDL_QUIT, which the front end
// handles as the close button. X errors after that are the dead window's
// leftovers and are ignored until the process ends, which the closing makes
// it do within its grace. Any other X error goes to the handler there was
// before. Nothing is watched where SDL does not draw through X11.
class WindowLossWatch {
 public:
  explicit WindowLossWatch(SDL_Window* window);
  ~WindowLossWatch();
  WindowLossWatch(const WindowLossWatch&) = delete;
  WindowLossWatch& operator=(const WindowLossWatch&) = delete;

  // Whether the watched window was destroyed from outside.
  bool window_gone() const;
};

}  // namespace window
