// The files installed beside the programs: the examples and their maps.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// PREFIX/share/handrail of the installation the running program belongs
// to, found from the program's own place (PREFIX/bin), so that a tree
// installed under any root finds its own; where the program is not in an
// installation (a build tree), the folder of the configured prefix.
std::filesystem::path shared_files_folder();

// The lines of --help that say where the examples are.
std::string shared_files_help();

}  // namespace app
