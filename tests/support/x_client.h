// The little the window test needs from Xlib, kept apart because Xlib's
// macros (None, Bool, Status) clash with the test framework's names.
#pragma once

#include <string>

namespace x_client {

// Sends the window what its close button sends: WM_DELETE_WINDOW.
bool ask_window_to_close(const std::string& display, unsigned long window);

// Where the window's inside is on the screen (its frame, if it has one,
// left out), and its size; false when there is no such window.
struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
};
bool window_box(const std::string& display, unsigned long window,
                WindowBox& box);

// Whether a window manager has taken the display's screen: the root window
// names its check window (_NET_SUPPORTING_WM_CHECK), as managers that follow
// the desktop's common conventions do once they are ready.
bool window_manager_running(const std::string& display);

// Whether the manager maps a window asked to be shown: a small window of
// our own is mapped and waited for (the manager holds every map request
// until it deals with it) for at most the given milliseconds, then
// destroyed. A manager that names its check window may still be starting.
bool window_manager_maps_windows(const std::string& display, int milliseconds);

}  // namespace x_client
