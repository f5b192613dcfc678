#include "interp/modules/launcher.h"

#include <string>

#include "interp/core/line_expansion.h"
#include "interp/core/startup.h"
#include "platform/dos/psp.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/records.h"

namespace interp {

namespace L = layout;
namespace dos = platform::dos;

namespace {

constexpr uint16_t kPathEnd = L::kPathBuffer + L::kPathBufferSize;
// DOS passes at most this many characters of a command tail.
constexpr uint16_t kMaxTail = platform::Psp::kMaxTail;

platform::Memory& mem(Engine& e) { return e.memory(); }
platform::FarPtr own(Engine& e, uint16_t off) { return {e.segment(), off}; }
uint8_t at(Engine& e, uint16_t off) { return e.memory().read8(e.segment(), off); }
void put(Engine& e, uint16_t off, uint8_t v) { e.memory().write8(e.segment(), off, v); }

bool ends_name(uint8_t c) { return c <= 0x20 || c == '=' || c == ',' || c == '/'; }

void bad_command(Engine& e) { e.print_message(L::kMsgBadCommand); }

bool find_first_file(Engine& e) {
  return dos::find_first(e.machine(), own(e, L::kPathBuffer), dos::kFindHiddenAndSystem);
}

uint16_t line_end(Engine& e, uint16_t from) {
  while (at(e, from) != 0) ++from;
  return from;
}

// Writes the command tail behind the path's NUL: length byte, the text from
// `from` to `to`, CR. A tail that does not fit the PathBuffer, or is longer
// than DOS passes on, refuses the launch: a program started with arguments
// cut short could do something else than the line asks for.
bool build_tail(Engine& e, const std::string& prefix, uint16_t from, uint16_t to) {
  uint16_t tail = uint16_t(line_end(e, L::kPathBuffer) + 1);
  size_t length = prefix.size() + size_t(to - from);
  if (length > kMaxTail || tail + 1 + length + 1 > kPathEnd) return false;
  put(e, tail, uint8_t(length));
  uint16_t w = uint16_t(tail + 1);
  for (char c : prefix) put(e, w++, uint8_t(c));
  for (uint16_t p = from; p < to; ++p) put(e, w++, at(e, p));
  put(e, w, 0x0D);
  using platform::ExecParameterBlock;
  platform::FarPtr at = e.state().get(L::kExecParameterBlock, ExecParameterBlock::kTail);
  e.state().set(L::kExecParameterBlock, ExecParameterBlock::kTail, {at.segment, tail});
  return true;
}

void fill_fcbs(Engine& e, uint16_t from) {
  uint16_t next = dos::parse_fcb(e.machine(), own(e, from), own(e, platform::Psp::kFcb1),
                                 dos::kParseSkipSeparators).next;
  dos::parse_fcb(e.machine(), own(e, next), own(e, platform::Psp::kFcb2), dos::kParseSkipSeparators);
}

// ">" or ">>" in the arguments: cuts them there and opens the file.
void parse_redirection(Engine& e, uint16_t args) {
  EngineState& s = e.state();
  s.set(L::kRedirectHandle, 0);
  uint16_t p = args;
  while (at(e, p) != 0 && at(e, p) != '>') ++p;
  if (at(e, p) == 0) return;
  put(e, p, 0);
  ++p;
  bool append = at(e, p) == '>';
  if (append) ++p;
  uint16_t name = skip_blanks(e, p);
  uint16_t end = name;
  while (at(e, end) > 0x20) ++end;
  put(e, end, 0);
  if (append) {
    if (std::optional<uint16_t> handle = dos::open(e.machine(), own(e, name), dos::kOpenWrite).if_ok()) {
      s.set(L::kRedirectHandle, *handle);
      dos::seek(e.machine(), *handle, dos::SeekFrom::end);
      return;
    }
  }
  if (std::optional<uint16_t> handle = dos::create(e.machine(), own(e, name)).if_ok()) {
    s.set(L::kRedirectHandle, *handle);
  }
}

bool exec_program(Engine& e) {
  EngineState& s = e.state();
  uint16_t redirect = s.get(L::kRedirectHandle);
  std::optional<dos::OutputRedirection> redirection;
  if (redirect != 0) {
    redirection = dos::redirect_standard_output(e.machine(), redirect);
    if (redirection->saved) s.set(L::kSavedStdout, *redirection->saved);
  }
  bool ok = dos::exec(e.machine(), own(e, L::kPathBuffer), own(e, L::kExecParameterBlock)).ok;
  if (redirection) {
    dos::restore_standard_output(e.machine(), *redirection);
    s.set(L::kRedirectHandle, 0);
  }
  return ok;
}

// The shell named by COMSPEC with "/C " and the text from `text`; the FCBs
// are parsed from `fcb_text`.
void run_shell(Engine& e, uint16_t text, uint16_t fcb_text) {
  auto find = e.links().find_env_var;
  std::optional<uint16_t> entry = find ? find(e, "COMSPEC=") : std::nullopt;
  if (!entry) {
    bad_command(e);
    return;
  }
  uint16_t env = e.state().get(L::kExecParameterBlock, platform::ExecParameterBlock::kEnvironment);
  std::string comspec = mem(e).read_string(platform::linear(env, uint16_t(*entry + 8)), 256);
  // A COMSPEC that leaves no room for a tail in the PathBuffer names no
  // shell this engine can start.
  if (comspec.size() + 1 + 2 > L::kPathBufferSize) {
    bad_command(e);
    return;
  }
  for (size_t i = 0; i < comspec.size(); ++i) put(e, uint16_t(L::kPathBuffer + i), uint8_t(comspec[i]));
  put(e, uint16_t(L::kPathBuffer + comspec.size()), 0);
  e.state().set(L::kRedirectHandle, 0);
  if (!build_tail(e, "/C ", text, line_end(e, text))) {
    bad_command(e);
    return;
  }
  fill_fcbs(e, fcb_text);
  if (!exec_program(e)) bad_command(e);
}

}  // namespace

FoundKind find_program(Engine& e, uint16_t target) {
  EngineState& s = e.state();
  uint16_t read = s.argument_pointer();
  uint16_t write = target;
  // Room behind the name for ".EXT" and its NUL.
  constexpr uint16_t kLastNameByte = kPathEnd - 5;
  while (true) {
    if (write > kLastNameByte) return FoundKind::none;  // a name no PathBuffer can hold
    uint8_t c = at(e, read);
    put(e, write, c);
    if (ends_name(c)) break;
    if (c == '*' || c == '?') return FoundKind::none;
    ++read;
    ++write;
  }
  put(e, write, '.');
  uint16_t slot = uint16_t(write + 1);
  s.set(L::kExtensionSlot, slot);
  s.set(L::kLaunchArguments, read);
  for (const char* ext : {"COM", "EXE", "BAT"}) {
    for (int i = 0; i < 3; ++i) put(e, uint16_t(slot + i), uint8_t(ext[i]));
    put(e, uint16_t(slot + 3), 0);
    if (find_first_file(e)) return ext[0] == 'B' ? FoundKind::batch : FoundKind::program;
  }
  put(e, write, 0);
  if (!find_first_file(e)) return FoundKind::none;
  std::string path = mem(e).read_string(platform::linear(e.segment(), L::kPathBuffer), L::kPathBufferSize);
  if (path.size() >= 4) {
    std::string last = path.substr(path.size() - 4);
    for (char& ch : last) ch = char(upper_char(uint8_t(ch)));
    if (last == ".BAT") return FoundKind::batch;
  }
  return FoundKind::program;
}

void launch_program(Engine& e) {
  EngineState& s = e.state();
  dos::set_dta(e.machine(), own(e, s.get(L::kFindBufferPos)));

  uint16_t name = s.argument_pointer();
  if (at(e, name) != 0) ++name;  // the variant letter
  s.set_argument_pointer(name);

  FoundKind kind = find_program(e, L::kPathBuffer);
  if (kind == FoundKind::none) {
    // A name with a directory or a drive is looked for only where it points.
    bool placed = at(e, name) != 0 && at(e, uint16_t(name + 1)) == ':';
    for (uint16_t p = name; !ends_name(at(e, p)) && !placed; ++p) placed = at(e, p) == '\\';
    auto find = e.links().find_env_var;
    std::optional<uint16_t> path = (placed || !find) ? std::nullopt : find(e, "PATH=");
    if (path) {
      uint16_t env = s.get(L::kExecParameterBlock, platform::ExecParameterBlock::kEnvironment);
      std::string value = mem(e).read_string(platform::linear(env, uint16_t(*path + 5)), 1024);
      size_t start = 0;
      while (kind == FoundKind::none && start < value.size()) {
        size_t end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        std::string dir = value.substr(start, end - start);
        if (dir.empty() || dir.back() != '\\') dir.push_back('\\');
        // A directory too long for the PathBuffer cannot be searched; the
        // next one still can.
        if (dir.size() < L::kPathBufferSize - 6) {
          for (size_t i = 0; i < dir.size(); ++i) put(e, uint16_t(L::kPathBuffer + i), uint8_t(dir[i]));
          kind = find_program(e, uint16_t(L::kPathBuffer + dir.size()));
        }
        start = end + 1;
      }
    }
  }

  if (kind == FoundKind::batch) {
    run_shell(e, name, s.get(L::kLaunchArguments));
  } else if (kind == FoundKind::program) {
    uint16_t args = s.get(L::kLaunchArguments);
    parse_redirection(e, args);
    if (!build_tail(e, "", args, line_end(e, args))) {
      uint16_t redirect = s.get(L::kRedirectHandle);
      if (redirect) dos::close(e.machine(), redirect);
      s.set(L::kRedirectHandle, 0);
      bad_command(e);
    } else {
      fill_fcbs(e, args);
      if (!exec_program(e)) bad_command(e);
    }
  } else {
    bad_command(e);
  }
  install_break_handlers(e);
}

void cmd_shell(Engine& e) {
  // "Z" has no variant letter; the FCBs get the words of its command line
  // (what the shell would see first), as no "1" launch has set
  // launch_arguments for it.
  uint16_t text = e.state().argument_pointer();
  run_shell(e, text, text);
  install_break_handlers(e);
}

}  // namespace interp
