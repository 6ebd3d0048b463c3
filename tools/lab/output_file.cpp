// Whole outputs by temporary file and rename.
#include "tools/lab/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace lab {
namespace {

// Fills a temporary file and renames it over the target. write_output first refuses a path that is
// an input, by its text or by device and inode, then one that exists unless replace is set; only
// after that does it hand the temporary path to the filler. write_text_output supplies a filler
// that writes a string.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string temp_beside(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name =
      slash == std::string::npos ? path : path.substr(slash + 1);
  // In the target's own directory, so that the rename stays within one file system. For
  // out/map.png and process 42 this is out/.map.png.partial-42.
  return dir + "." + name + ".partial-" + std::to_string(::getpid());
}

}  // namespace

bool write_output(const std::string& path, const OutputRules& rules,
                  const FileFiller& write, std::string& error) {
  for (const std::string& input : rules.inputs) {
    // The text is compared too, because same_file says no when a path cannot be looked up.
    if (input == path || same_file(input, path)) {
      error = path + ": is an input of this run; not written over";
      return false;
    }
  }
  struct stat existing {};
  if (!rules.replace && ::stat(path.c_str(), &existing) == 0) {
    error = path + ": exists; --force replaces it";
    return false;
  }
  const std::string temp = temp_beside(path);
  std::string why;
  if (!write(temp, why)) {
    std::remove(temp.c_str());
    error = path + ": " + why;
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    // The reason is taken before the temporary file is removed, since remove may change errno.
    error = path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool write_text_output(const std::string& path, const OutputRules& rules,
                       std::string_view text, std::string& error) {
  return write_output(
      path, rules,
      [text](const std::string& temp, std::string& why) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
          why = std::strerror(errno);
          return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test: bytes still in the buffer are written here, and a full disk may
        // show only now.
        out.close();
        if (!out) {
          why = std::strerror(errno);
          return false;
        }
        return true;
      },
      error);
}

}  // namespace lab
