// Every breach the layering check must name.
#include "frontends/window/display.h"
#include "shell/world_state.h"
