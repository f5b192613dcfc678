#pragma once
// The BIOS services as a program calls them, each named for what it does and
// made as a software interrupt through the vector table (10h video, 12h
// memory size, 14h serial, 16h keyboard, 17h printer, 33h mouse driver), so
// that a handler a program installs in front of one still sees the call.

#include <cstdint>
#include <optional>

#include "platform/bios/keyboard.h"

namespace platform {
class Machine;
}

namespace platform::bios {

// Video, interrupt 10h.
void set_cursor_shape(Machine& m, uint16_t shape);  // start line high, end line low
void set_cursor(Machine& m, uint8_t page, uint16_t position);  // row high, column low
struct Cursor {
  uint16_t position = 0;  // row high, column low
  uint16_t shape = 0;
};
Cursor cursor(Machine& m, uint8_t page);
void set_border(Machine& m, uint8_t colour);
void teletype(Machine& m, uint8_t c, uint8_t page);
struct VideoMode {
  uint8_t mode = 0;
  uint8_t page = 0;  // the active display page
};
VideoMode video_mode(Machine& m);

// Interrupt 12h: conventional memory in KB.
uint16_t memory_size_kb(Machine& m);

// Keyboard, interrupt 16h: the next key without taking it, and taking it
// (waiting for one when none is there).
std::optional<KeyCode> peek_key(Machine& m);
KeyCode read_key(Machine& m);

// Interrupt 1Ah, function 00h: the timer tick count since midnight.
uint32_t tick_count(Machine& m);

// Interrupt 14h, function 01h and interrupt 17h, function 00h: one byte to a
// serial or a parallel port; the port's status byte (AH) comes back.
uint8_t send_serial(Machine& m, uint16_t port, uint8_t byte);
uint8_t print_char(Machine& m, uint16_t port, uint8_t byte);

// Mouse driver, interrupt 33h. Reset answers with the driver's status in AX.
uint16_t reset_mouse(Machine& m);
struct MouseState {
  uint16_t buttons = 0;  // bit 0: left
  uint16_t x = 0, y = 0;
};
MouseState mouse_state(Machine& m);
void set_mouse_position(Machine& m, uint16_t x, uint16_t y);
// Functions 01h and 02h: the pointer shown on the screen, and hidden again.
void show_mouse_pointer(Machine& m);
void hide_mouse_pointer(Machine& m);

}  // namespace platform::bios
