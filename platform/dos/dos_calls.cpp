#include "platform/dos/dos_calls.h"

#include "platform/machine.h"
#include "platform/registers.h"

namespace platform::dos {

namespace {

// The registers are made in place and read where they are: a copy of the
// whole register file after a narrow store costs the key loop more than
// the call itself.
Registers& call(Machine& m, Registers& r) {
  m.interrupt(0x21, r);
  return r;
}
Registers& call(Machine& m, Registers&& r) { return call(m, r); }

Registers function(uint8_t ah, uint8_t al = 0) {
  Registers r;
  r.ax = Registers::make(ah, al);
  return r;
}

Result result(const Registers& r) { return {!r.carry, r.ax}; }

}  // namespace

void display_char(Machine& m, uint8_t c) {
  Registers r = function(0x02);
  r.set_dl(c);
  call(m, r);
}

void print_string(Machine& m, FarPtr text) {
  Registers r = function(0x09);
  r.ds = text.segment;
  r.dx = text.offset;
  call(m, r);
}

uint8_t current_drive(Machine& m) { return call(m, function(0x19)).al(); }

bool current_directory(Machine& m, uint8_t drive, FarPtr buffer) {
  Registers r = function(0x47);
  r.set_dl(drive);
  r.ds = buffer.segment;
  r.si = buffer.offset;
  return !call(m, r).carry;
}

void set_dta(Machine& m, FarPtr dta) {
  Registers r = function(0x1A);
  r.ds = dta.segment;
  r.dx = dta.offset;
  call(m, r);
}

void set_vector(Machine& m, uint8_t n, FarPtr handler) {
  Registers r = function(0x25, n);
  r.ds = handler.segment;
  r.dx = handler.offset;
  call(m, r);
}

FarPtr get_vector(Machine& m, uint8_t n) {
  Registers r = function(0x35, n);
  call(m, r);
  return {r.es, r.bx};
}

ParsedName parse_fcb(Machine& m, FarPtr text, FarPtr fcb, uint8_t flags) {
  Registers r = function(0x29, flags);
  r.ds = text.segment;
  r.si = text.offset;
  r.es = fcb.segment;
  r.di = fcb.offset;
  call(m, r);
  return {r.al(), r.si};
}

Date get_date(Machine& m) {
  Registers r = function(0x2A);
  call(m, r);
  return {r.cx, r.dh(), r.dl(), r.al()};
}

Time get_time(Machine& m) {
  Registers r = function(0x2C);
  call(m, r);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

void set_break_checking(Machine& m, bool on) {
  Registers r = function(0x33, 0x01);
  r.set_dl(on ? 1 : 0);
  call(m, r);
}

Result create(Machine& m, FarPtr name, uint16_t attributes) {
  Registers r = function(0x3C);
  r.cx = attributes;
  r.ds = name.segment;
  r.dx = name.offset;
  return result(call(m, r));
}

Result open(Machine& m, FarPtr name, uint8_t mode) {
  Registers r = function(0x3D, mode);
  r.ds = name.segment;
  r.dx = name.offset;
  return result(call(m, r));
}

void close(Machine& m, uint16_t handle) {
  Registers r = function(0x3E);
  r.bx = handle;
  call(m, r);
}

Result read(Machine& m, uint16_t handle, FarPtr buffer, uint16_t count) {
  Registers r = function(0x3F);
  r.bx = handle;
  r.cx = count;
  r.ds = buffer.segment;
  r.dx = buffer.offset;
  return result(call(m, r));
}

Result write(Machine& m, uint16_t handle, FarPtr data, uint16_t count) {
  Registers r = function(0x40);
  r.bx = handle;
  r.cx = count;
  r.ds = data.segment;
  r.dx = data.offset;
  return result(call(m, r));
}

void seek(Machine& m, uint16_t handle, SeekFrom from) {
  Registers r = function(0x42, uint8_t(from));
  r.bx = handle;
  call(m, r);
}

Result duplicate(Machine& m, uint16_t handle) {
  Registers r = function(0x45);
  r.bx = handle;
  return result(call(m, r));
}

bool force_duplicate(Machine& m, uint16_t handle, uint16_t to) {
  Registers r = function(0x46);
  r.bx = handle;
  r.cx = to;
  return !call(m, r).carry;
}

Allocation allocate(Machine& m, uint16_t paragraphs) {
  Registers r = function(0x48);
  r.bx = paragraphs;
  call(m, r);
  return {!r.carry, r.ax, r.bx};
}

void free(Machine& m, uint16_t segment) {
  Registers r = function(0x49);
  r.es = segment;
  call(m, r);
}

void resize(Machine& m, uint16_t segment, uint16_t paragraphs) {
  Registers r = function(0x4A);
  r.es = segment;
  r.bx = paragraphs;
  call(m, r);
}

Result exec(Machine& m, FarPtr path, FarPtr parameter_block) {
  Registers r = function(0x4B);
  r.ds = path.segment;
  r.dx = path.offset;
  r.es = parameter_block.segment;
  r.bx = parameter_block.offset;
  return result(call(m, r));
}

void terminate(Machine& m, uint8_t code) { call(m, function(0x4C, code)); }

void end_program(Machine& m) {
  Registers r;
  m.interrupt(0x20, r);
}

void idle(Machine& m) {
  Registers r;
  m.interrupt(0x28, r);
}

uint16_t return_code(Machine& m) { return call(m, function(0x4D)).ax; }

void set_current_process(Machine& m, uint16_t psp) {
  Registers r = function(0x50);
  r.bx = psp;
  call(m, r);
}

bool find_first(Machine& m, FarPtr pattern, uint16_t attributes) {
  Registers r = function(0x4E);
  r.cx = attributes;
  r.ds = pattern.segment;
  r.dx = pattern.offset;
  return !call(m, r).carry;
}

OutputRedirection redirect_standard_output(Machine& m, uint16_t to) {
  OutputRedirection redirection{to, duplicate(m, 1).if_ok()};
  if (redirection.saved) force_duplicate(m, to, 1);
  return redirection;
}

void restore_standard_output(Machine& m, const OutputRedirection& redirection) {
  if (redirection.saved) {
    force_duplicate(m, *redirection.saved, 1);
    close(m, *redirection.saved);
  }
  close(m, redirection.to);
}

}  // namespace platform::dos
