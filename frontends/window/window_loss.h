// A window destroyed by another program (xdotool windowclose, xkill -id, a
// crashed window manager) is a closing too: the program ends its usual way.
// And no X error ends the process: Xlib's own answer to one is to exit at
// once with status 1, in the middle of a closing that has everything
// written but not yet said so.
#pragma once

struct SDL_Window;

namespace window {

// Installs the process's X error handler; called before SDL's video starts,
// so that SDL, which puts in its own while it runs and passes errors on to
// the one it found, puts ours back when it tears down and closes its
// connection (where the last errors come back), not Xlib's exit.
void handle_x_errors();

// While a WindowLossWatch lives, the first error about the watched window
// that the session did not close itself is taken as the window closing: a
// message on standard error and SDL_QUIT, which the front end handles as
// the close button. Once the window is closed or gone, errors about windows
// (BadWindow, BadDrawable: a message to or a drawing in a window that is no
// longer there, SDL's leftovers while it tears down) are ignored until the
// process ends. Any other X error goes to Xlib's handler.
// Nothing is watched where SDL does not draw through X11.
class WindowLossWatch {
 public:
  explicit WindowLossWatch(SDL_Window* window);
  ~WindowLossWatch();
  WindowLossWatch(const WindowLossWatch&) = delete;
  WindowLossWatch& operator=(const WindowLossWatch&) = delete;

  // The session closes the window itself from here on.
  void closing();
  // Whether the watched window was destroyed from outside.
  bool window_gone() const;
};

}  // namespace window
