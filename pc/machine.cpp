// Power-on of the emulated PC.
#include "pc/front_end.h"
#include "pc/machine_internal.h"

namespace pc {

void power_on() {
  reset_video();
  reset_mouse_hardware();
  reset_keyboard();
}

}  // namespace pc
