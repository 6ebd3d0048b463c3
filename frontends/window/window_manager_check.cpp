// The window manager check, through the X connection SDL opened.
#include "frontends/window/window_manager_check.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace window {

// Asks the X server, over SDL's own connection, whether the root window names a window manager's
// check window; where SDL reports no X11 window the answer is true.
bool window_manager_runs([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  ::Display* connection = info.info.x11.display;
  // True here means only if it exists: a name nobody has interned yet cannot be on the root
  // window, so None settles the answer.
  const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const bool named =
      XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1,
                         False, XA_WINDOW, &type, &format, &items, &left,
                         &data) == Success &&
      type == XA_WINDOW && items == 1;
  if (data != nullptr) XFree(data);
  return named;
#else
  return true;
#endif
}

}  // namespace window
