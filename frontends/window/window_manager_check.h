// Whether a window manager looks after the window: without one, nobody
// answers SDL's request for full screen, and the window covers the screen
// itself.
#pragma once

struct SDL_Window;

namespace window {

// True where a window manager has taken the window's screen (its root names
// a check window, _NET_SUPPORTING_WM_CHECK, as the desktop's common
// conventions have it) and wherever SDL does not draw through X11.
bool window_manager_runs(SDL_Window* window);

}  // namespace window
