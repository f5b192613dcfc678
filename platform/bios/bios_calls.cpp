#include "platform/bios/bios_calls.h"

#include "platform/machine.h"
#include "platform/registers.h"

namespace platform::bios {

namespace {

// The registers are made in place and read where they are: a copy of the
// whole register file after a narrow store costs the key loop more than
// the call itself.
Registers& call(Machine& m, uint8_t n, Registers& r) {
  m.interrupt(n, r);
  return r;
}
Registers& call(Machine& m, uint8_t n, Registers&& r) { return call(m, n, r); }

Registers function(uint8_t ah, uint8_t al = 0) {
  Registers r;
  r.ax = Registers::make(ah, al);
  return r;
}

}  // namespace

void set_cursor_shape(Machine& m, uint16_t shape) {
  Registers r = function(0x01);
  r.cx = shape;
  call(m, 0x10, r);
}

void set_cursor(Machine& m, uint8_t page, uint16_t position) {
  Registers r = function(0x02);
  r.set_bh(page);
  r.dx = position;
  call(m, 0x10, r);
}

Cursor cursor(Machine& m, uint8_t page) {
  Registers r = function(0x03);
  r.set_bh(page);
  call(m, 0x10, r);
  return {r.dx, r.cx};
}

void set_border(Machine& m, uint8_t colour) {
  Registers r = function(0x0B);
  r.set_bh(0);
  r.set_bl(colour);
  call(m, 0x10, r);
}

void teletype(Machine& m, uint8_t c, uint8_t page) {
  Registers r = function(0x0E, c);
  r.set_bh(page);
  call(m, 0x10, r);
}

VideoMode video_mode(Machine& m) {
  Registers r = function(0x0F);
  call(m, 0x10, r);
  return {r.al(), r.bh()};
}

uint16_t memory_size_kb(Machine& m) { return call(m, 0x12, Registers{}).ax; }

std::optional<KeyCode> peek_key(Machine& m) {
  Registers r = function(0x01);
  call(m, 0x16, r);
  if (r.zero) return std::nullopt;
  return r.ax;
}

KeyCode read_key(Machine& m) { return call(m, 0x16, function(0x00)).ax; }

uint32_t tick_count(Machine& m) {
  Registers r = call(m, 0x1A, function(0x00));
  return (uint32_t(r.cx) << 16) | r.dx;
}

uint8_t send_serial(Machine& m, uint16_t port, uint8_t byte) {
  Registers r = function(0x01, byte);
  r.dx = port;
  return call(m, 0x14, r).ah();
}

uint8_t print_char(Machine& m, uint16_t port, uint8_t byte) {
  Registers r = function(0x00, byte);
  r.dx = port;
  return call(m, 0x17, r).ah();
}

uint16_t reset_mouse(Machine& m) { return call(m, 0x33, Registers{}).ax; }

MouseState mouse_state(Machine& m) {
  Registers r;
  r.ax = 0x0003;
  call(m, 0x33, r);
  return {r.bx, r.cx, r.dx};
}

void set_mouse_position(Machine& m, uint16_t x, uint16_t y) {
  Registers r;
  r.ax = 0x0004;
  r.cx = x;
  r.dx = y;
  call(m, 0x33, r);
}

void show_mouse_pointer(Machine& m) {
  Registers r;
  r.ax = 0x0001;
  call(m, 0x33, r);
}

void hide_mouse_pointer(Machine& m) {
  Registers r;
  r.ax = 0x0002;
  call(m, 0x33, r);
}

}  // namespace platform::bios
