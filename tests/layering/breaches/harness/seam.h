#include "shell/world_state.h"
