// Text made safe to show.
#include "tools/files/shown_text.h"

namespace files {

// Copies printable ASCII as it stands and turns each other byte into a backslash, an x and two hex
// digits, 0x1B becoming \x1B; limit counts bytes read, not characters shown.
std::string quoted_text(std::string_view text, std::size_t limit) {
  constexpr std::string_view DIGITS = "0123456789ABCDEF";
  std::string shown = "'";
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    // Unsigned, so that a byte from 0x80 up cannot give a negative index into the digits.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      shown += "\\x";
      shown += DIGITS[byte >> 4];
      shown += DIGITS[byte & 0x0F];
    }
  }
  if (text.size() > limit) shown += "...";
  return shown + "'";
}

}  // namespace files
