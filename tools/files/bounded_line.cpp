/*
 * Takes characters one by one; a last line without LF still counts.
 */
#include "tools/files/bounded_line.h"

namespace files {

LineRead read_bounded_line(std::istream& in, std::string& line,
                           std::size_t limit) {
  line.clear();
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') break;
    // Lets one character over the limit in, as it may be the CR dropped below.
    if (line.size() > limit) return LineRead::too_long;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return LineRead::end;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.size() > limit ? LineRead::too_long : LineRead::line;
}

}  // namespace files
