// The X error handler that turns the window's loss into its closing.
#include "frontends/window/window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

namespace window {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

std::atomic<unsigned long> watched{0};  // the X window; 0: none
std::atomic<bool> gone{false};
XErrorHandler previous = nullptr;

int on_x_error(::Display* connection, XErrorEvent* error) {
  if (gone.load()) return 0;
  const bool about_the_window =
      (error->error_code == BadWindow || error->error_code == BadDrawable) &&
      watched.load() != 0 && error->resourceid == watched.load();
  if (!about_the_window) {
    return previous != nullptr ? previous(connection, error) : 0;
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

#endif

}  // namespace

WindowLossWatch::WindowLossWatch([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  watched.store(info.info.x11.window);
  gone.store(false);
  previous = XSetErrorHandler(on_x_error);
#endif
}

WindowLossWatch::~WindowLossWatch() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // Once the window is gone, SDL's tearing down still meets its leftovers:
  // the handler stays for them.
  if (watched.load() == 0 || gone.load()) return;
  XSetErrorHandler(previous);
  watched.store(0);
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
