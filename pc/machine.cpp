// Power-on of the emulated PC.
#include "pc/machine.h"

#include "pc/keyboard_bios.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"

namespace pc {

void power_on() {
  reset_video();
  reset_mouse_hardware();
  reset_keyboard();
}

}  // namespace pc
