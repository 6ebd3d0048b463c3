// The little the window test needs from Xlib, kept apart because Xlib's
// macros (None, Bool, Status) clash with the test framework's names.
#pragma once

#include <string>

namespace x_client {

// Sends the window what its close button sends: WM_DELETE_WINDOW.
bool ask_window_to_close(const std::string& display, unsigned long window);

}  // namespace x_client
