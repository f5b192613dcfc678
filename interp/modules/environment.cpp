#include "interp/modules/environment.h"

#include <string>

#include "interp/core/line_expansion.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/records.h"

namespace interp {

namespace L = layout;

namespace {

constexpr uint8_t kEnvSizeCode = '`';
constexpr uint8_t kEnvFreeCode = 'a';

void print_char(Engine& e, uint8_t c) {
  platform::dos::display_char(e.machine(), c);
}

// The name part of a "Y" text as the entry will store it: blanks dropped,
// letters upper-cased, up to the "=" or the end of the text.
std::string stored_name(std::string_view text) {
  std::string name;
  for (char c : text) {
    if (c == '=') break;
    if (c != ' ') name.push_back(char(upper_char(uint8_t(c))));
  }
  return name;
}

}  // namespace

WorkingEnvironment::WorkingEnvironment(Engine& e)
    : engine_(e),
      segment_(e.state().get(L::kExecParameterBlock, platform::ExecParameterBlock::kEnvironment)),
      size_(e.state().variable(kEnvSizeCode)) {}

uint8_t WorkingEnvironment::at(uint16_t offset) const { return engine_.memory().read8(segment_, offset); }

void WorkingEnvironment::scan() {
  EngineState& s = engine_.state();
  uint16_t end = 0;
  // A block without any entry starts with its final NUL: the first entry
  // then goes to offset 0 (a pair search would put it behind an empty
  // string, where no lookup would ever see it).
  if (size_ >= 2 && at(0) != 0) {
    uint16_t p = 0;
    while (p + 2 < size_ && !(at(p) == 0 && at(uint16_t(p + 1)) == 0)) ++p;
    end = uint16_t(p + 1);
  }
  s.set(L::kEnvEnd, end);
  // The two zero bytes at the end are never part of the list; a copy cut
  // right before them leaves no room rather than a negative count.
  s.set_variable(kEnvFreeCode, size_ >= end + 2u ? uint16_t(size_ - 2 - end) : 0);
}

std::optional<uint16_t> WorkingEnvironment::find_entry(std::string_view name) {
  EngineState& s = engine_.state();
  size_t n = 0;
  while (n < name.size() && uint8_t(name[n]) > 0x20 && name[n] != '=') ++n;
  uint16_t end = s.get(L::kEnvEnd);
  uint16_t entry = 0;
  while (entry < end) {
    bool match = true;
    for (size_t i = 0; i < n && match; ++i) {
      match = at(uint16_t(entry + i)) == upper_char(uint8_t(name[i]));
    }
    if (match && at(uint16_t(entry + n)) == '=') {
      s.set(L::kFoundEntry, entry);
      return entry;
    }
    while (entry < end && at(entry) != 0) ++entry;
    ++entry;
  }
  return std::nullopt;
}

void WorkingEnvironment::delete_found() {
  EngineState& s = engine_.state();
  platform::Memory& mem = engine_.memory();
  uint16_t found = s.get(L::kFoundEntry);
  uint16_t limit = uint16_t(size_ - 2);
  uint16_t next = found;
  while (next < limit && at(next) != 0) ++next;
  if (next < limit) ++next;
  uint16_t removed = uint16_t(next - found);
  for (uint16_t p = next; p < limit; ++p) mem.write8(segment_, uint16_t(p - removed), at(p));
  for (uint16_t p = uint16_t(limit - removed); p < limit; ++p) mem.write8(segment_, p, 0);
  s.set(L::kEnvEnd, uint16_t(s.get(L::kEnvEnd) - removed));
  s.set_variable(kEnvFreeCode, uint16_t(s.variable(kEnvFreeCode) + removed));
}

void WorkingEnvironment::append(std::string_view text) {
  EngineState& s = engine_.state();
  platform::Memory& mem = engine_.memory();
  uint16_t end = s.get(L::kEnvEnd);
  size_t eq = text.find('=');
  std::string entry;
  if (eq != std::string_view::npos && eq + 1 < text.size()) {
    entry = stored_name(text.substr(0, eq));
    entry.push_back('=');
    entry.append(text.substr(eq + 1));
  }
  // The entry is put together first and written only when it fits, with at
  // least three bytes left behind the list (the last two are the zero bytes
  // that bound every scan): nothing is ever written beyond the block.
  uint32_t final_nul = end;
  if (!entry.empty() && uint32_t(end) + entry.size() + 1 + 4 <= size_) {
    for (size_t i = 0; i < entry.size(); ++i) mem.write8(segment_, uint16_t(end + i), uint8_t(entry[i]));
    mem.write8(segment_, uint16_t(end + entry.size()), 0);
    final_nul = end + entry.size() + 1;
  }
  if (final_nul + 2 < size_) mem.write8(segment_, uint16_t(final_nul), 0);
  s.set(L::kEnvEnd, uint16_t(final_nul));
  s.set_variable(kEnvFreeCode, size_ > final_nul ? uint16_t(size_ - final_nul - 1) : 0);
}

std::optional<uint16_t> find_env_var(Engine& e, std::string_view name) {
  WorkingEnvironment env(e);
  if (env.segment() == 0 || env.size() < 2) return std::nullopt;
  env.scan();
  return env.find_entry(name);
}

uint16_t print_string_line(Engine& e, uint16_t segment, uint16_t offset) {
  platform::Memory& mem = e.memory();
  // An entry is at most a line long; the bound keeps a block without its
  // end from printing the whole segment.
  for (int n = 0; n < 0x10000; ++n) {
    uint8_t c = mem.read8(segment, offset++);
    if (c == 0) break;
    print_char(e, c);
  }
  print_char(e, '\r');
  print_char(e, '\n');
  return offset;
}

void cmd_set(Engine& e) {
  WorkingEnvironment env(e);
  // Without a copy (a build without the environment-copy module) there is
  // nothing "Y" may change: the block DOS gave the engine stays as it was.
  if (env.segment() == 0 || env.size() < 2) return;
  EngineState& s = e.state();
  platform::Memory& mem = e.memory();
  uint16_t text = s.argument_pointer();
  std::string line = mem.read_string(platform::linear(e.segment(), text), L::kLineWorkSize);
  if (line.empty()) {
    uint16_t p = 0;
    while (p + 2 < env.size() && env.at(p) != 0) p = print_string_line(e, env.segment(), p);
    return;
  }
  size_t eq = line.find('=');
  if (eq != std::string::npos && e.links().eval_string_expression) {
    e.links().eval_string_expression(e, uint16_t(text + eq + 1));
    line = mem.read_string(platform::linear(e.segment(), text), L::kLineWorkSize);
  }
  env.scan();
  // The name is looked up as the entry will be stored (blanks dropped, up
  // to "="), so that "Y NAME =x" replaces NAME instead of adding a second
  // NAME that lookups would never reach.
  if (env.find_entry(stored_name(line))) env.delete_found();
  env.append(line);
}

void cmd_show_path(Engine& e) {
  std::optional<uint16_t> entry = find_env_var(e, "PATH=");
  if (!entry) {
    e.print_message(L::kMsgNoPath);
    return;
  }
  print_string_line(e, WorkingEnvironment(e).segment(), uint16_t(*entry + 5));
}

}  // namespace interp
