// Another client's window taking the keyboard focus, as a person clicking
// elsewhere would (there is no window manager under Xvfb to do it).
#pragma once

#include <string>

namespace x_focus {

// Maps a small window of its own on the display and gives it the focus;
// the window goes when the object does. ok() is false when it could not.
class FocusThief {
 public:
  explicit FocusThief(const std::string& display);
  ~FocusThief();
  FocusThief(const FocusThief&) = delete;
  FocusThief& operator=(const FocusThief&) = delete;
  bool ok() const { return window_ != 0; }

 private:
  void* connection_ = nullptr;  // Xlib's Display, kept out of this header
  unsigned long window_ = 0;
};

}  // namespace x_focus
