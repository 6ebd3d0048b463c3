// The mode badge: the program's mode in a few words of the inspector's
// font, which the window draws over the black beside the arena (never into
// the PC's screen, so never in a screenshot), in full screen too.
#pragma once

#include <string>

#include "frontends/inspector/overlay.h"
#include "frontends/inspector/session_tracker.h"

namespace window {

// "EDIT MODE", "SIMULATION MODE", "ENDED"; with playing, "PLAYING" before
// it (a script drives the program). Empty while the mode is not known.
std::string badge_text(inspector::Mode mode, bool playing);

// The badge at a picture pixel a font pixel: the text on a dark plate, as
// wide as window_layout.h's badge_width(text.size(), 1).
inspector::RgbImage mode_badge_image(const std::string& text);

}  // namespace window
