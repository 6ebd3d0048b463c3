#include "pc/interrupts.h"
#include "pc/front_end.h"
