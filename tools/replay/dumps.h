// The runner's output: the dumps a script asks for and the final line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace replay {

// "agents", then one line per agent 1..100: the id and the record's eleven
// fields in their order, in decimal.
void print_agents(std::ostream& out);

// "screen", then the screen without the mouse cursor as screen_text gives it.
void print_screen(std::ostream& out);

// "WORD video=V cursor=F pointer=X,Y passes=P" for the machine as it is now;
// WORD is "status" or "ended". P counts the checks for a key answered.
void print_machine_line(std::ostream& out, std::string_view word);

// 200 lines of 320 characters, one per pixel of a 64,000-byte screen: the
// palette index as a lower-case hex digit when below 16, '+' otherwise.
std::string screen_text(const std::uint8_t* pixels);

}  // namespace replay
