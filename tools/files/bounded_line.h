// Reading text input a line at a time with a bound on its length: a line
// longer than the bound is known as soon as it passes it, without holding
// the rest, so endless input (/dev/zero) is refused at once.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace files {

enum class LineRead { line, end, too_long };

// Reads up to the next LF into line, a CR before it dropped; too_long once
// the line passes limit characters (the rest of it left unread).
LineRead read_bounded_line(std::istream& in, std::string& line,
                           std::size_t limit);

}  // namespace files
