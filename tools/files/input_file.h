// Reading an input file whole, through the one descriptor it is opened
// with: a pipe, /dev/stdin or a process substitution reads as a file does,
// and a path that cannot be read is refused with the system's reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace files {

// The bytes of path ('-': standard input), at most limit of them. On
// failure nothing, with "cannot read 'PATH': reason" (or that it is larger
// than the limit) in error.
std::optional<std::string> read_whole_file(const std::string& path,
                                           std::size_t limit,
                                           std::string& error);

}  // namespace files
