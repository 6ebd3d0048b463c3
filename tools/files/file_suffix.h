// How the tools tell a file's format from its name: its suffix, whatever
// the case of its letters.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace files {

// Whether path ends in suffix (".svg"), letters of either case alike.
bool has_suffix(std::string_view path, std::string_view suffix);

// "" when path ends in one of the suffixes, or when its last part has no
// suffix at all (a name such as "movie" or "/dev/stdout", which gets the
// tool's first format); else the message that says so, for the option that
// names it: "--movie 'x.avi': the name must end in .gif, .mp4 or .webm".
std::string suffix_problem(std::string_view option, std::string_view path,
                           std::initializer_list<std::string_view> suffixes);

}  // namespace files
