// The shared files' folder, relative to the running program first: an
// installation moved or unpacked under another root (dpkg --root, a
// staging DESTDIR) still finds its own examples.
#include "app/shared_files.h"

#include <system_error>

namespace app {

std::filesystem::path shared_files_folder() {
  std::error_code error;
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside =
        (program.parent_path() / HANDRAIL_SHARED_FILES_FROM_BIN)
            .lexically_normal();
    if (std::filesystem::is_directory(beside / "examples", error)) {
      return beside;
    }
  }
  return HANDRAIL_SHARED_FILES;
}

std::string shared_files_help() {
  const std::filesystem::path examples = shared_files_folder() / "examples";
  return "\nExamples to play (--play, --headless):\n  " + examples.string() +
         "\nMaps to start from (--world):\n  " + (examples / "maps").string() +
         "\n";
}

}  // namespace app
