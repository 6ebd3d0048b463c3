// The keyboard BIOS (INT 16h): a ring of 16 words of which 15 can hold keys.
#include "pc/front_end.h"
#include "pc/interrupts.h"
#include "pc/machine_internal.h"

namespace pc {
namespace {

struct KeyBuffer {
  std::uint16_t slots[KEY_BUFFER_SLOTS] = {};
  int head = 0;  // next entry to read
  int tail = 0;  // where the next key goes; head == tail means empty
};

KeyBuffer buffer;
std::int64_t checks_answered = 0;
FrontEnd* attached = nullptr;

int next_slot(int slot) { return (slot + 1) % KEY_BUFFER_SLOTS; }
bool empty() { return buffer.head == buffer.tail; }

// A zero-code entry (stored for Ctrl-Break) cannot be told from "no key" by
// a caller that tests the code for 0, so the services skip such entries and
// the keys behind them are never blocked.
void drop_zero_entries() {
  while (!empty() && buffer.slots[buffer.head] == 0) {
    buffer.head = next_slot(buffer.head);
  }
}

void check_for_key(Registers& regs) {
  if (attached != nullptr) attached->at_key_check();
  ++checks_answered;
  drop_zero_entries();
  if (empty()) {
    regs.zero_flag = true;
    return;
  }
  regs.zero_flag = false;
  regs.ax = buffer.slots[buffer.head];
}

void read_key(Registers& regs) {
  drop_zero_entries();
  while (empty()) {
    if (attached == nullptr || !attached->wait_for_key()) {
      regs.ax = 0;
      return;
    }
    drop_zero_entries();
  }
  regs.ax = buffer.slots[buffer.head];
  buffer.head = next_slot(buffer.head);
}

}  // namespace

void int16(Registers& regs) {
  switch (regs.ah()) {
    case 0x00:  // read key, waiting for one
      read_key(regs);
      break;
    case 0x01:  // check for key; it stays in the buffer
      check_for_key(regs);
      break;
    default:  // other services are not part of this machine
      break;
  }
}

bool type_key(std::uint16_t code) {
  const int after = next_slot(buffer.tail);
  if (after == buffer.head) return false;  // full: the BIOS drops the key
  buffer.slots[buffer.tail] = code;
  buffer.tail = after;
  return true;
}

int keys_waiting() {
  return (buffer.tail - buffer.head + KEY_BUFFER_SLOTS) % KEY_BUFFER_SLOTS;
}

std::int64_t key_checks_answered() { return checks_answered; }

void attach_front_end(FrontEnd* front_end) { attached = front_end; }

void reset_keyboard() {
  buffer = KeyBuffer{};
  checks_answered = 0;
  attached = nullptr;
}

}  // namespace pc
