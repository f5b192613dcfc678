#include "interp/modules/percent_forms.h"

#include <string>

#include "interp/core/fields.h"
#include "platform/dos/psp.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/records.h"

namespace interp {

namespace L = layout;
using platform::Memory;

namespace {

constexpr uint16_t kEnvironmentScan = 0x8000;

std::string own_path_text(const Engine& e) {
  std::optional<platform::FarPtr> at = own_program_path(e);
  if (!at) return {};
  return e.state().memory().read_string(platform::linear(*at), 255);
}

void write_word(const Engine& e, uint8_t n, LineWriter& out) {
  const EngineState& s = e.state();
  Memory& mem = s.memory();
  uint16_t p = platform::Psp::kTailLength;
  // A word beyond the last lands on the zero bytes after the list; the list
  // ends at FFh, and nothing past it is read.
  for (uint8_t k = 0; k < n && p < platform::Psp::kSize; ++p) {
    if (mem.read8(s.segment(), p) == 0) ++k;
  }
  for (; p < platform::Psp::kSize; ++p) {
    uint8_t c = mem.read8(s.segment(), p);
    if (c == 0) break;
    out.put(c);
  }
}

// The environment the %NAME% form reads: the WorkingEnvironment, whose
// segment the environment copy stores in the ExecParameterBlock; until a copy
// is made, the block DOS gave the program, which the copy repeats.
uint16_t environment_segment(const EngineState& s) {
  uint16_t copy = s.get(L::kExecParameterBlock, platform::ExecParameterBlock::kEnvironment);
  return copy ? copy : s.get(platform::Psp::kEnvironment);
}

void write_env_value(const Engine& e, const std::string& name, LineWriter& out) {
  const EngineState& s = e.state();
  Memory& mem = s.memory();
  uint16_t env = environment_segment(s);
  uint16_t entry = 0;
  while (entry < kEnvironmentScan && mem.read8(env, entry) != 0) {
    bool match = true;
    for (size_t i = 0; i < name.size() && match; ++i) {
      match = mem.read8(env, uint16_t(entry + i)) == uint8_t(name[i]);
    }
    if (match && mem.read8(env, uint16_t(entry + name.size())) == '=') {
      for (uint16_t p = uint16_t(entry + name.size() + 1);; ++p) {
        uint8_t c = mem.read8(env, p);
        if (c == 0) break;
        out.put(c);
      }
      return;
    }
    // Entries are at most 255 characters: the end is looked for within 256.
    uint16_t k = 0;
    while (k < 256 && mem.read8(env, uint16_t(entry + k)) != 0) ++k;
    if (k == 256) return;
    entry = uint16_t(entry + k + 1);
  }
}

void write_two_digits(uint8_t v, LineWriter& out) {
  out.put(uint8_t('0' + v / 10 % 10));
  out.put(uint8_t('0' + v % 10));
}

// Returns false when c2 names no built-in form, which makes it a name form.
bool write_built_in(Engine& e, uint8_t c2, LineWriter& out) {
  EngineState& s = e.state();
  switch (c2) {
    case '@':
      put_decimal(s.variable_low('A'), out);
      return true;
    case 'A':
      out.put(uint8_t('A' + platform::dos::current_drive(e.machine())));
      return true;
    case 'B': {
      s.set_byte(L::kScratchDirectory, 0);
      if (platform::dos::current_directory(e.machine(), 0, {e.segment(), L::kScratchDirectory}))
        out.put(e.memory().read_string(platform::linear(e.segment(), L::kScratchDirectory), 63));
      return true;
    }
    case 'C': {
      std::string path = own_path_text(e);
      if (!path.empty()) out.put(uint8_t(path[0]));
      return true;
    }
    case 'D': {
      std::string path = own_path_text(e);
      if (path.size() <= 3) return true;
      std::string dir = path.substr(3);
      size_t last = dir.rfind('\\');
      if (last != std::string::npos) out.put(std::string_view(dir).substr(0, last));
      return true;
    }
    case 'E': {
      std::string path = own_path_text(e);
      size_t last = path.rfind('\\');
      out.put(last == std::string::npos ? path : path.substr(last + 1));
      return true;
    }
    case 'F':
      write_two_digits(s.variable_low('Q'), out);
      out.put('/');
      write_two_digits(s.variable_low('R'), out);
      out.put('/');
      // From 2000 on S is 100 or more; the year shows modulo 100, so the
      // field stays two digits (the engine wrote a non-digit there).
      write_two_digits(uint8_t(s.variable_low('S') % 100), out);
      return true;
    case 'G':
      for (uint16_t p = L::kDriveList; p < L::kDriveList + L::kDriveListSize; ++p) {
        uint8_t c = s.byte(p);
        if (c == 0) break;
        out.put(c);
      }
      return true;
    case 'I':
    case 'J':
      return true;  // reserved for sources that no build has
    default:
      return false;
  }
}

}  // namespace

void put_decimal(uint16_t value, LineWriter& out) {
  char digits[5];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value = uint16_t(value / 10);
  } while (value != 0);
  while (n > 0) out.put(uint8_t(digits[--n]));
}

std::optional<platform::FarPtr> own_program_path(const Engine& e) {
  const EngineState& s = e.state();
  Memory& mem = s.memory();
  uint16_t env = s.get(platform::Psp::kEnvironment);
  uint16_t p = 0;
  // A block without any string writes its end as two NULs.
  if (mem.read8(env, 0) == 0) {
    p = mem.read8(env, 1) == 0 ? 2 : 1;
  } else {
    while (p < kEnvironmentScan) {
      while (p < kEnvironmentScan && mem.read8(env, p) != 0) ++p;
      ++p;
      if (mem.read8(env, p) == 0) {
        ++p;
        break;
      }
    }
    if (p >= kEnvironmentScan) return std::nullopt;
  }
  if (mem.read16(env, p) != 0x0001) return std::nullopt;
  return platform::FarPtr{env, uint16_t(p + 2)};
}

uint16_t expand_percent_form(Engine& e, uint16_t read, LineWriter& out) {
  Memory& mem = e.memory();
  uint16_t seg = e.segment();
  uint8_t c1 = mem.read8(seg, read);
  uint8_t c2 = c1 ? mem.read8(seg, uint16_t(read + 1)) : 0;
  uint8_t c3 = c2 ? mem.read8(seg, uint16_t(read + 2)) : 0;
  // Nothing past the line's NUL is ever consumed.
  if (c1 == '%') return uint16_t(read + (c2 ? 2 : 1));
  if (c1 == kTokenVariable && c3 == '%') {
    put_decimal(e.state().variable(c2), out);
    return uint16_t(read + 3);
  }
  if (c1 == '?' && c3 == '%' && write_built_in(e, c2, out)) return uint16_t(read + 3);
  if (c1 >= '0' && c1 <= '9') {
    write_word(e, uint8_t(c1 - '0' + e.state().get(L::kArgShift)), out);
    return uint16_t(read + 1);
  }
  // A name form without its closing "%" ends at the end of the line.
  std::string name;
  uint16_t p = read;
  while (true) {
    uint8_t c = mem.read8(seg, p);
    if (c == 0) break;
    ++p;
    if (c == '%') break;
    name.push_back(char(upper_char(c)));
  }
  write_env_value(e, name, out);
  return p;
}

}  // namespace interp
