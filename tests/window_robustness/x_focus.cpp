// Xlib calls for the focus thief.
#include "x_focus.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace x_focus {

FocusThief::FocusThief(const std::string& display) {
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return;
  connection_ = connection;
  const int screen = DefaultScreen(connection);
  const Window window = XCreateSimpleWindow(
      connection, RootWindow(connection, screen), 700, 500, 50, 50, 0,
      BlackPixel(connection, screen), WhitePixel(connection, screen));
  XSelectInput(connection, window, StructureNotifyMask);
  XMapWindow(connection, window);
  // The focus may only go to a viewable window: wait until it is mapped.
  XEvent event;
  do {
    XNextEvent(connection, &event);
  } while (event.type != MapNotify);
  XSetInputFocus(connection, window, RevertToPointerRoot, CurrentTime);
  XSync(connection, False);
  window_ = window;
}

FocusThief::~FocusThief() {
  if (connection_ == nullptr) return;
  auto* connection = static_cast<::Display*>(connection_);
  if (window_ != 0) XDestroyWindow(connection, window_);
  XCloseDisplay(connection);
}

}  // namespace x_focus
