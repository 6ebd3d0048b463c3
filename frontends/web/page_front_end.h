// The page's one front end, made on first use (in web_main.cpp): every call
// the page makes into the program goes through it.
#pragma once

#include "frontends/web/web_front_end.h"

namespace web {

WebFrontEnd& page_front_end();

}  // namespace web
