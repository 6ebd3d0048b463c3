// Text read from a file or a command line as a message shows it: in single
// quotes, on one line, every control or non-ASCII byte as \xNN (a NUL or an
// escape sequence never reaches the terminal, nor cuts a page's message
// short), at most limit bytes of it with "..." after when it is longer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

std::string quoted_text(std::string_view text, std::size_t limit);

}  // namespace files
