// The inspector's live view as the panel the window shows beside the
// program's picture.
#pragma once

#include "frontends/inspector/live_view.h"
#include "frontends/window/side_panel.h"

namespace window {

class InspectorSidePanel final : public SidePanel {
 public:
  explicit InspectorSidePanel(inspector::LiveView& view) : view_(view) {}

  int width() const override { return view_.width(); }
  int height() const override { return view_.height(); }
  const inspector::RgbImage* update(bool again) override {
    return view_.update(again);
  }

 private:
  inspector::LiveView& view_;
};

}  // namespace window
