#include "interp/core/startup.h"

#include "interp/core/run_loop.h"
#include "interp/core/script_image.h"
#include "platform/bios/bios_calls.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/psp.h"
#include "platform/dos/records.h"

namespace interp {

namespace L = layout;
using platform::FarPtr;
using platform::Machine;
using platform::Registers;
namespace bios = platform::bios;
namespace dos = platform::dos;

namespace {

// One of the engine's own handler entries behind vector n.
void set_vector(Engine& e, uint8_t n, uint16_t handler) { dos::set_vector(e.machine(), n, {e.segment(), handler}); }

// The native code behind the four handler entries of the engine area. They
// read and write the engine's state through its segment, whatever program
// is running when they are called.
void install_native_handlers(Engine& e) {
  Machine& m = e.machine();
  uint16_t seg = e.segment();
  platform::Interrupts& ints = m.interrupts();
  // The hook lies on the path of every DOS call: one comparison, then on.
  ints.install({seg, L::kCaptureExitCode}, [&m, seg](Registers& r) {
    platform::Memory& mem = m.memory();
    if (r.ah() == 0x4C) mem.write8(seg, L::variable('A').offset, r.al());
    m.interrupts().call(mem.get(platform::far_ptr(seg, 0), L::kSavedInt21), r);
  });
  ints.install({seg, L::kIgnoreBiosBreak}, [](Registers&) {});
  ints.install({seg, L::kOnCtrlC}, [&m, seg](Registers&) {
    if (m.memory().get(platform::far_ptr(seg, 0), L::kBreakPolicy) == 'A') return;
    dos::set_current_process(m, seg);
    dos::print_string(m, {seg, L::kMsgCtrlBreak});
    exit_engine(m, seg);
  });
  ints.install({seg, L::kFailCriticalError}, [](Registers& r) { r.set_al(3); });
}

}  // namespace

void scan_drives(Engine& e) {
  EngineState& s = e.state();
  uint16_t next = L::kDriveList;
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    s.set_byte(platform::Psp::kFcb1, letter);
    s.set_byte(platform::Psp::kFcb1 + 1, ':');
    s.set_byte(platform::Psp::kFcb1 + 2, 0);
    dos::ParsedName parsed = dos::parse_fcb(e.machine(), {e.segment(), platform::Psp::kFcb1},
                                            {e.segment(), L::kScratchFcb}, dos::kParseKeepDriveAndName);
    if (parsed.status != 0xFF) s.set_byte(next++, letter);
  }
}

void hook_dos_terminate(Engine& e) {
  e.state().set(L::kSavedInt21, dos::get_vector(e.machine(), 0x21));
  set_vector(e, 0x21, L::kCaptureExitCode);
}

void install_break_handlers(Engine& e) {
  dos::set_current_process(e.machine(), e.segment());
  set_vector(e, 0x1B, L::kIgnoreBiosBreak);
  set_vector(e, 0x23, L::kOnCtrlC);
  set_vector(e, 0x24, L::kFailCriticalError);
}

void get_own_name(Engine& e) {
  EngineState& s = e.state();
  platform::Memory& mem = e.memory();
  constexpr uint16_t kName = platform::Psp::kFcb1;
  // Room up to the ArgumentList at 80h; a longer name is cut there.
  constexpr uint16_t kNameRoom = platform::Psp::kTailLength - kName;
  s.set_byte(kName, 0);
  uint16_t env = s.get(platform::Psp::kEnvironment);
  // An environment whose end lies beyond its first 4000 bytes, or without
  // the count word of a program path, gives an empty name: %0 is then empty.
  uint16_t i = 1;
  while (i < 4000 && !(mem.read8(env, i) == 0 && mem.read8(env, uint16_t(i - 1)) == 0)) ++i;
  if (i >= 4000) return;
  uint16_t at = uint16_t(i + 1);
  if (mem.read16(env, at) != 0x0001) return;
  at = uint16_t(at + 2);
  uint16_t out = 0;
  for (int n = 0; n < 256; ++n) {
    uint8_t c = mem.read8(env, uint16_t(at + n));
    if (c == 0) break;
    if (c == ':' || c == '\\') {
      out = 0;
      continue;
    }
    if (out < kNameRoom - 1) s.set_byte(uint16_t(kName + out++), c);
  }
  s.set_byte(uint16_t(kName + out), 0);
  for (uint16_t k = 0; k < 13 && k < out; ++k) {
    if (s.byte(uint16_t(kName + k)) == '.') {
      s.set_byte(uint16_t(kName + k), 0);
      break;
    }
  }
}

void build_argument_list(Engine& e) {
  EngineState& s = e.state();
  using platform::Psp;
  std::vector<uint8_t> list;
  for (uint16_t at = Psp::kFcb1; at < Psp::kTailLength; ++at) {
    uint8_t c = s.byte(at);
    list.push_back(c);
    if (c == 0) break;
  }
  if (list.empty() || list.back() != 0) list.push_back(0);
  // Only a blank or CR ends a word; a tab inside a word stays part of it.
  bool in_word = false;
  for (uint16_t n = 0; n < 128; ++n) {
    uint8_t c = s.byte(uint16_t(Psp::kTail + n));
    if (c == 0x0D) break;
    if (in_word) {
      if (c == ' ') {
        list.push_back(0);
        in_word = false;
      } else {
        list.push_back(c);
      }
    } else if (c > 0x20) {
      list.push_back(c);
      in_word = true;
    }
  }
  if (in_word) list.push_back(0);
  // The list must not run past offset FFh: a longer one is cut there, and the
  // last byte stays a NUL so the word that was cut still ends.
  constexpr size_t kRoom = Psp::kSize - Psp::kTailLength;
  if (list.size() > kRoom) {
    list.resize(kRoom);
    list.back() = 0;
  }
  for (size_t k = 0; k < kRoom; ++k) {
    s.set_byte(uint16_t(Psp::kTailLength + k), k < list.size() ? list[k] : 0);
  }
}

void shrink_memory(Engine& e) {
  EngineState& s = e.state();
  uint32_t limit = stack_limit_for(s.script_end(), s.get(L::kFontMask));
  s.set(L::kStackLimit, uint16_t(limit));
  uint32_t top = limit + L::kStackSize;
  s.set(L::kStackPointer, uint16_t(top));  // 10000h wraps to 0: never, the loader checks
  dos::resize(e.machine(), e.segment(), uint16_t(top / 16));  // the result is not examined: free_kb tells what DOS has left
}

void start_engine(Engine& e) {
  EngineState& s = e.state();
  Machine& m = e.machine();
  install_native_handlers(e);
  scan_drives(e);

  s.set(L::kMemoryKb, bios::memory_size_kb(m));

  dos::Date date = dos::get_date(m);
  s.set_variable_low('S', uint8_t(date.year - 1900));
  s.set_variable_low('R', date.month);
  s.set_variable_low('Q', date.day);
  s.set_variable_low('P', date.weekday);

  // The tail and the FCBs a launch hands DOS lie in the engine's segment.
  using platform::ExecParameterBlock;
  for (platform::Field<FarPtr> f : {ExecParameterBlock::kTail, ExecParameterBlock::kFcb1, ExecParameterBlock::kFcb2}) {
    s.set(L::kExecParameterBlock, f, {e.segment(), s.get(L::kExecParameterBlock, f).offset});
  }

  bios::VideoMode video = bios::video_mode(m);
  if (video.mode != platform::kMonoMode) {
    s.set(L::kDisplayPage, video.page);
    uint16_t seg = uint16_t(platform::kColourSegment + video.page * 0x100);
    s.set(L::kDisplaySegment, seg);
    s.set(L::kOutputSegment, seg);
  }

  hook_dos_terminate(e);

  // An empty mouse vector means no driver is installed: the engine then runs
  // without a mouse and never calls through the vector.
  s.set(L::kInputMouseState, 0);
  if (m.interrupts().vector(0x33) != FarPtr{0, 0}) {
    if (bios::reset_mouse(m) & 0x80) s.set(L::kInputMouseState, 0x80);
  }

  s.set(L::kSavedInt1B, dos::get_vector(m, 0x1B));
  install_break_handlers(e);

  if (s.get(L::kArgumentOption) == 1) {
    get_own_name(e);
    build_argument_list(e);
  }

  shrink_memory(e);

  s.set(L::kFreeKb, uint16_t(dos::allocate(m, 0xFFFF).largest / 64));

  run_script(e);
}

void cmd_break_mode(Engine& e) {
  EngineState& s = e.state();
  uint8_t letter = s.memory().read8(e.segment(), s.argument_pointer());
  s.set(L::kBreakPolicy, letter);
  // Any letter but "A" makes a Ctrl-C that DOS detects end the program, so
  // DOS is asked to look for it on every call as "WB" does.
  dos::set_break_checking(e.machine(), letter != 'A');
}

platform::KeyCode confirm_terminate(Engine& e) {
  while (true) {
    e.print_message(L::kMsgTerminate);
    platform::KeyCode key = bios::read_key(e.machine());
    uint8_t c = uint8_t(key & 0xDF);
    if (c == 'N') return Registers::make(uint8_t(key >> 8), c);
    if (c == 'Y') exit_engine(e);
  }
}

void hide_cursor(Machine& m) { set_cursor_shape(m, 0x20, 0x00); }

void set_cursor_shape(Machine& m, uint8_t start, uint8_t end) {
  bios::set_cursor_shape(m, Registers::make(start, end));
}

void apply_cursor_size(Machine& m, const EngineState& s) {
  uint8_t size = s.get(L::kCursorSize) & 7;
  if (size == 0) {
    hide_cursor(m);
    return;
  }
  uint8_t bottom = s.display_segment() == platform::kMonoSegment ? 12 : 7;
  set_cursor_shape(m, uint8_t(bottom - size), bottom);
}

void exit_engine(Engine& e) { exit_engine(e.machine(), e.segment()); }

void exit_engine(Machine& m, uint16_t seg) {
  EngineState s(m.memory(), seg);
  apply_cursor_size(m, s);
  for (auto [n, saved] : {std::pair{uint8_t(0x1B), L::kSavedInt1B}, std::pair{uint8_t(0x21), L::kSavedInt21}}) {
    dos::set_vector(m, n, s.get(saved));
  }
  dos::set_current_process(m, seg);
  dos::terminate(m, s.variable_low('A'));
  // DOS does not return from function 4Ch; should a handler in its place do
  // so, the program still ends here.
  m.dos().terminate(s.variable_low('A'), platform::ExitKind::normal);
}

}  // namespace interp
