// File suffixes, compared without regard to case.
#include "tools/files/file_suffix.h"

#include <cctype>
#include <cstddef>

#include "tools/files/shown_text.h"

namespace files {

bool has_suffix(std::string_view path, std::string_view suffix) {
  if (path.size() < suffix.size()) return false;
  const std::string_view end = path.substr(path.size() - suffix.size());
  // tolower is defined only for unsigned char values and EOF, so a negative char must be cast
  // first.
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i]))) {
      return false;
    }
  }
  return true;
}

std::string suffix_problem(std::string_view option, std::string_view path,
                           std::initializer_list<std::string_view> suffixes) {
  // Only the last part is searched for a dot, so "run.1/movie" counts as having no suffix and is
  // accepted.
  const std::size_t last_part = path.find_last_of('/');
  const std::string_view name =
      last_part == std::string_view::npos ? path : path.substr(last_part + 1);
  if (name.find('.') == std::string_view::npos) return {};
  std::string names;
  std::size_t i = 0;
  for (const std::string_view suffix : suffixes) {
    if (has_suffix(path, suffix)) return {};
    // With three suffixes, i = 0 adds nothing, i = 1 a comma and i = 2 " or ". With two, i = 1 is
    // already the last and gets " or ".
    names += i == 0 ? "" : i + 1 == suffixes.size() ? " or " : ", ";
    names += suffix;
    ++i;
  }
  std::string problem(option);
  if (!problem.empty()) problem += ' ';
  return problem + quoted_text(path, 256) + ": the name must end in " + names;
}

}  // namespace files
