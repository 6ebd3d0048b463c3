// The host controls the window and the page share.
#include "frontends/input/host_control.h"

#include <gtest/gtest.h>

namespace {

using input::HostControl;

// Goes through the host controls by name, expecting a held key to repeat for the two speed
// controls alone; a new control is not checked until it is listed here.
TEST(HostControl, OnlyThePacesStepsRepeatWhileHeld) {
  for (const HostControl control :
       {HostControl::full_screen, HostControl::pause, HostControl::step,
        HostControl::back, HostControl::screenshot, HostControl::inspector,
        HostControl::layers}) {
    EXPECT_FALSE(input::repeats(control)) << static_cast<int>(control);
  }
  EXPECT_TRUE(input::repeats(HostControl::slower));
  EXPECT_TRUE(input::repeats(HostControl::faster));
}

}  // namespace
