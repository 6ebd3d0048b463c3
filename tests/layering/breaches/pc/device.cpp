#include "devices/screen.h"
