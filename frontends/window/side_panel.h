// A picture the window shows beside the program's (the inspector's). No
// window-system types here.
#pragma once

namespace inspector {
class RgbImage;
}

namespace window {

// Of a fixed size, width() x height().
class SidePanel {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Asked at most once a refresh while shown: a new image when what it
  // shows changed (or, with again, whether or not), else null.
  virtual const inspector::RgbImage* update(bool again) = 0;

 protected:
  ~SidePanel() = default;
};

}  // namespace window
