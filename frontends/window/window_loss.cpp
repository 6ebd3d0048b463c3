// The X error handler that turns the window's loss into its closing, and
// keeps any later error about a window from ending the process.
#include "frontends/window/window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace window {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

std::atomic<unsigned long> watched{0};  // the X window; 0: none
std::atomic<bool> gone{false};          // destroyed from outside
std::atomic<bool> closed{false};        // closed by the session itself
std::atomic<bool> installed{false};
XErrorHandler xlib_handler = nullptr;  // the one before ours: it exits
::Display* connection_of_watched = nullptr;

bool about_a_window(const XErrorEvent& error) {
  return error.error_code == BadWindow || error.error_code == BadDrawable;
}

int on_x_error(::Display* connection, XErrorEvent* error) {
  if (about_a_window(*error) && (gone.load() || closed.load())) return 0;
  const bool about_the_window = about_a_window(*error) && watched.load() != 0 &&
                                error->resourceid == watched.load();
  if (!about_the_window) {
    return xlib_handler != nullptr ? xlib_handler(connection, error) : 0;
  }
  gone.store(true);
  std::fputs(
      "handrail: the window was destroyed from outside; ending the program "
      "as closing it does\n",
      stderr);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return 0;  // Xlib carries on
}

// For the tests: a request about the closed window, as SDL may still make
// one while it tears down (a wake-up sent to a window just destroyed); its
// error comes back when SDL closes the connection.
void send_to_the_closed_window_when_asked() {
  if (std::getenv("HANDRAIL_TEST_X_ERROR_AFTER_CLOSE") == nullptr ||
      connection_of_watched == nullptr || watched.load() == 0) {
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = watched.load();
  event.xclient.format = 32;
  XSendEvent(connection_of_watched, watched.load(), False, NoEventMask, &event);
}

#endif

}  // namespace

void handle_x_errors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!installed.exchange(true)) xlib_handler = XSetErrorHandler(on_x_error);
#endif
}

WindowLossWatch::WindowLossWatch([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  watched.store(info.info.x11.window);
  connection_of_watched = info.info.x11.display;
  gone.store(false);
  closed.store(false);
#endif
}

WindowLossWatch::~WindowLossWatch() {
#if defined(SDL_VIDEO_DRIVER_X11)
  closed.store(true);
  send_to_the_closed_window_when_asked();
#endif
}

void WindowLossWatch::closing() {
#if defined(SDL_VIDEO_DRIVER_X11)
  closed.store(true);
#endif
}

bool WindowLossWatch::window_gone() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  return gone.load();
#else
  return false;
#endif
}

}  // namespace window
