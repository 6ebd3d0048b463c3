// Xlib calls for the window test.
#include "support/x_client.h"

#include <X11/Xlib.h>

namespace x_client {

// Opens a connection of its own for a single WM_PROTOCOLS message, which leaves the closing to the
// program itself.
bool ask_window_to_close(const std::string& display, unsigned long window) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  // Format 32 means the data is read as longs, which is why the atom and the time go into data.l.
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // Nonzero says that the event could be put into wire form, not that the window acted on it.
  const bool sent =
      XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  XFlush(connection);
  XCloseDisplay(connection);
  return sent;
}

}  // namespace x_client
