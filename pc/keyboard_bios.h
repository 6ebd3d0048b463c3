// The emulated keyboard BIOS (INT 16h) as front ends see it: the 15-key
// buffer they type into, and their turn at every check for a key.
#pragma once

#include <cstdint>

namespace pc {

constexpr int KEY_BUFFER_SLOTS = 16;  // one slot stays free: 15 keys wait
constexpr int KEY_BUFFER_CAPACITY = KEY_BUFFER_SLOTS - 1;

// Stores a keystroke as the keyboard handler would. Returns false when the
// buffer is full and the key is dropped. A code of 0 takes a place too.
bool type_key(std::uint16_t code);

int keys_waiting();  // entries in the buffer, zero-code entries included

// Checks for a key (INT 16h, AH = 01h) answered since power-on.
std::int64_t key_checks_answered();

// A front end: whatever brings the machine to a person or a script.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Called at the start of every check for a key, before it is answered:
  // the moment the program hands the machine over. Read input, pace and
  // present here.
  virtual void at_key_check() = 0;
  // Called while a read (AH = 00h) finds the buffer empty. Return false
  // when no key can come; the read then returns AX = 0.
  virtual bool wait_for_key() { return false; }
};

// The front end that gets the turns; nullptr detaches it.
void attach_front_end(FrontEnd* front_end);

// An empty buffer, no checks answered, no front end.
void reset_keyboard();

}  // namespace pc
