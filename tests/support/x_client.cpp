// Xlib calls for the window test.
#include "support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace x_client {

// Talks to an X display for the tests. Each call opens its own connection by display name, returns
// false if that fails, and closes it before returning, so calls share no state. One sends a close
// request, one measures a window, and two probe the window manager: by a property on the root
// window, and by mapping a small window and waiting for its event.
bool ask_window_to_close(const std::string& display, unsigned long window) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the server delivers to the client that created the window. A nonzero result
  // means the event was sent off, not that the program has acted on it.
  const bool sent =
      XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  XFlush(connection);
  XCloseDisplay(connection);
  return sent;
}

bool window_box(const std::string& display, unsigned long window,
                WindowBox& box) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XWindowAttributes attributes{};
  Window child = 0;
  const bool found =
      XGetWindowAttributes(connection, window, &attributes) != 0 &&
      XTranslateCoordinates(connection, window, DefaultRootWindow(connection),
                            0, 0, &box.x, &box.y, &child) != 0;
  box.width = attributes.width;
  box.height = attributes.height;
  XCloseDisplay(connection);
  return found;
}

bool window_manager_running(const std::string& display) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  // True asks only for an existing atom: None means no client has named it on this server yet.
  const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", True);
  bool running = false;
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0,
                           1, False, XA_WINDOW, &type, &format, &items, &left,
                           &data) == Success) {
      // XGetWindowProperty also returns Success for a missing property, with type None and no
      // items.
      running = type == XA_WINDOW && items == 1;
    }
    if (data != nullptr) XFree(data);
  }
  XCloseDisplay(connection);
  return running;
}

bool window_manager_maps_windows(const std::string& display, int milliseconds) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  const Window probe = XCreateSimpleWindow(
      connection, DefaultRootWindow(connection), 0, 0, 8, 8, 0, 0, 0);
  // Selected before the map request, or the MapNotify could be missed.
  XSelectInput(connection, probe, StructureNotifyMask);
  XMapWindow(connection, probe);
  XFlush(connection);
  bool mapped = false;
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(milliseconds);
  while (!mapped && std::chrono::steady_clock::now() < end) {
    // XNextEvent blocks on an empty queue, so it is called only while events are pending; that
    // keeps the deadline in force.
    while (XPending(connection) > 0) {
      XEvent event{};
      XNextEvent(connection, &event);
      if (event.type == MapNotify && event.xmap.window == probe) mapped = true;
    }
    if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XDestroyWindow(connection, probe);
  XCloseDisplay(connection);
  return mapped;
}

}  // namespace x_client
