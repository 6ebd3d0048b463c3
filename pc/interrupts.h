// The services of the emulated PC, as the program calls them: one entry per
// software interrupt, taking and returning registers. The only header of the
// emulated PC that the device layer includes.
#pragma once

#include <cstdint>

#include "pc/registers.h"

namespace pc {

// Video BIOS: AH = 00h sets the video mode in AL (13h graphics, 03h text).
void int10(Registers& regs);

// Mouse driver: AX = function 0 (reset), 1 (show), 2 (hide), 3 (position and
// buttons), 7 (horizontal limits), 8 (vertical limits). With no driver
// installed the call returns with the registers unchanged, as an interrupt
// vector pointing at a bare IRET would.
void int33(Registers& regs);

// Keyboard BIOS: AH = 00h reads a key, AH = 01h checks for one (ZF = 1 when
// none is waiting). Front ends get their turn at the start of every check.
void int16(Registers& regs);

// The byte at a linear address of the flat memory model. Only the VGA
// graphics window (0xA0000..0xAFFFF) and the colour text buffer
// (0xB8000..0xBFFFF) exist; any other address is a programming error.
std::uint8_t* linear_address(std::uint32_t address);

}  // namespace pc
