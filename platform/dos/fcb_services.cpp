// DOS file control block services: parse a file name into an FCB (29h).
// Programs use it to fill the two FCBs of a command tail and, with the drive
// letter alone, to ask whether a drive exists.

#include <cctype>

#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

bool is_separator(uint8_t c) { return c == ':' || c == '.' || c == ';' || c == ',' || c == '=' || c == '+'; }
bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }
// Characters that end a name or an extension.
bool is_terminator(uint8_t c) {
  if (c <= 0x20) return true;
  switch (c) {
    case '.': case '"': case '/': case '\\': case '[': case ']': case ':':
    case '|': case '<': case '>': case '+': case '=': case ';': case ',':
      return true;
    default:
      return false;
  }
}

// Reads up to `width` name characters into the FCB field; "*" fills the rest
// of the field with "?". Returns whether a wildcard was written.
bool parse_field(Memory& mem, uint16_t ds, uint16_t& si, uint32_t field, int width, bool& any) {
  bool wild = false;
  int n = 0;
  any = false;
  while (true) {
    uint8_t c = mem.read8(ds, si);
    if (is_terminator(c)) break;
    any = true;
    ++si;
    if (c == '*') {
      for (; n < width; ++n) mem.write8(field + uint32_t(n), '?');
      wild = true;
      continue;
    }
    if (n < width) {
      if (c == '?') wild = true;
      mem.write8(field + uint32_t(n++), uint8_t(std::toupper(c)));
    }
  }
  if (any) {
    for (; n < width; ++n) mem.write8(field + uint32_t(n), ' ');
  }
  return wild;
}

void parse_file_name(Dos& dos, Registers& r) {
  Memory& mem = dos.memory();
  uint8_t options = r.al();
  uint16_t si = r.si;
  uint32_t fcb = linear(r.es, r.di);
  while (is_blank(mem.read8(r.ds, si))) ++si;
  if (options & 0x01) {
    if (is_separator(mem.read8(r.ds, si))) ++si;
    while (is_blank(mem.read8(r.ds, si))) ++si;
  }
  uint8_t result = 0;
  uint8_t first = mem.read8(r.ds, si);
  if (std::isalpha(first) && mem.read8(r.ds, uint16_t(si + 1)) == ':') {
    int drive = std::toupper(first) - 'A';
    mem.write8(fcb, uint8_t(drive + 1));
    if (!dos.drives().mapped(drive)) result = 0xFF;
    si = uint16_t(si + 2);
  } else if (!(options & 0x02)) {
    mem.write8(fcb, 0);
  }
  bool any = false;
  bool wild = parse_field(mem, r.ds, si, fcb + 1, 8, any);
  if (!any && !(options & 0x04)) mem.fill(fcb + 1, 8, ' ');
  if (mem.read8(r.ds, si) == '.') {
    ++si;
    wild |= parse_field(mem, r.ds, si, fcb + 9, 3, any);
    if (!any) mem.fill(fcb + 9, 3, ' ');
  } else if (!(options & 0x08)) {
    mem.fill(fcb + 9, 3, ' ');
  }
  if (result != 0xFF && wild) result = 1;
  r.set_al(result);
  r.si = si;
}

}  // namespace

void register_fcb_services(DosServiceTable& table) { table[0x29] = parse_file_name; }

}  // namespace platform
