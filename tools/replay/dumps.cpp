// The dumps, byte for byte as scripts and their expected outputs rely on.
#include "tools/replay/dumps.h"

#include <array>
#include <ostream>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "pc/machine_reads.h"

namespace replay {

// Turns the state of the agents, the screen and the emulated PC into text, read afresh at each
// call. The agent and screen dumps first copy the state into a local buffer, then build their
// whole text before writing it. Nothing is kept between calls.
void print_agents(std::ostream& out) {
  harness::AgentTable agents;
  harness::copy_agents(agents);
  std::string text = "agents\n";
  // Ids start at 1 and index the table directly, so entry 0 is not printed.
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const harness::Agent& a = agents[static_cast<std::size_t>(id)];
    text += std::to_string(id);
    for (std::int32_t field :
         {a.x, a.y, a.leg_x, a.leg_y, a.goal_x, a.goal_y, a.wall_x, a.wall_y,
          a.heading, a.follow, a.leg_steps}) {
      text += ' ';
      text += std::to_string(field);
    }
    text += '\n';
  }
  out << text;
}

std::string screen_text(const std::uint8_t* pixels) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string text;
  // One character a pixel plus a line feed a row: 64,000 + 200 = 64,200, so the appends need no
  // reallocation.
  text.reserve(pc::FRAME_BUFFER_BYTES + pc::SCREEN_HEIGHT_PIXELS);
  for (int y = 0; y < pc::SCREEN_HEIGHT_PIXELS; ++y) {
    for (int x = 0; x < pc::SCREEN_WIDTH_PIXELS; ++x) {
      const std::uint8_t index = pixels[y * pc::SCREEN_WIDTH_PIXELS + x];
      // Index 11 gives 'b' and 16 gives '+', so a pixel takes one character whatever its value.
      text += index < digits.size() ? digits[index] : '+';
    }
    text += '\n';
  }
  return text;
}

void print_screen(std::ostream& out) {
  std::array<std::uint8_t, pc::FRAME_BUFFER_BYTES> pixels;
  pc::screen_without_cursor(pixels.data());
  out << "screen\n" << screen_text(pixels.data());
}

namespace {

std::string video_mode_text() {
  const int mode = pc::video_mode();
  if (mode == pc::VIDEO_MODE_NONE) return "--";
  constexpr std::string_view digits = "0123456789abcdef";
  // High digit first: mode 0x13 gives "13".
  return {digits[(mode >> 4) & 0x0F], digits[mode & 0x0F]};
}

}  // namespace

// Only x is divided, because the runner multiplies a script's X by the same constant and passes Y
// unchanged.
void print_machine_line(std::ostream& out, std::string_view word) {
  out << word << " video=" << video_mode_text()
      << " cursor=" << pc::mouse_cursor_flag()
      << " pointer=" << pc::mouse_x_units() / pc::MOUSE_UNITS_PER_PIXEL_X << ','
      << pc::mouse_y_units() << " passes=" << pc::key_checks_answered() << '\n';
}

}  // namespace replay
