#include "frontends/web/web_front_end.h"
