// The interpreter's hot path: script lines run by the loop.

#include <benchmark/benchmark.h>

#include "host/scripted_host.h"
#include "interp/core/fields.h"
#include "interp/core/run_loop.h"
#include "interp/core/script_image.h"
#include "interp/modules/environment.h"
#include "interp/modules/key_input.h"
#include "interp/modules/registry.h"
#include "platform/machine.h"
#include "tools/scriptc/script_compiler.h"

namespace {

constexpr uint16_t kSegment = 0x2000;

struct LoopEngine {
  host::ScriptedHost host{host::KeyScript{}, host::default_script_clock(), platform::Micros(1) << 50};
  platform::Machine machine{platform::MachineConfig{}, host};
  std::unique_ptr<interp::Engine> engine;

  explicit LoopEngine(const std::string& source) {
    host.attach(machine);
    interp::ProgramBuild build = *interp::program_build("chooser1");
    scriptc::CompileResult c = scriptc::compile_script(source, "bench.src", build);
    machine.memory().copy_in(platform::linear(kSegment, 0x100), c.image);
    interp::EngineState s(machine.memory(), kSegment);
    uint32_t limit = interp::stack_limit_for(s.script_end(), s.get(interp::layout::kFontMask));
    s.set(interp::layout::kStackLimit, uint16_t(limit));
    s.set(interp::layout::kStackPointer, uint16_t(limit + interp::layout::kStackSize));
    s.set(platform::Psp::kEnvironment, 0);
    engine = std::make_unique<interp::Engine>(machine, kSegment, interp::tables_for(build.modules));
    engine->state().set_current_line(s.script_start());
    engine->state().set_variable_low('A', 0);  // as at the start of a run
  }
};

// A tight goto loop: a label, a no-op line with a %-form, a line whose
// expansion holds a variable, and the goto back.
void BM_GotoLoopLines(benchmark::State& state) {
  LoopEngine l(":top\n0%?@% and %{VAR}A%\n\\%1\nBAtop\n");
  for (auto _ : state) {
    if (!interp::run_line(*l.engine)) {
      state.SkipWithError("the loop left the script");
      break;
    }
  }
  // The last copy made is one of the loop's lines, expanded.
  std::string copy = l.machine.memory().read_string(platform::linear(kSegment, l.engine->state().line_work_buffer()));
  if (copy != ":top" && copy != "00 and 0" && copy != "\\" && copy != "BAtop") state.SkipWithError(copy.c_str());
  state.SetItemsProcessed(state.iterations());
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GotoLoopLines);

// One number field with precedence and a variable, as the commands read them.
void BM_FieldExpression(benchmark::State& state) {
  LoopEngine l("Q\n");
  std::string error;
  std::vector<uint8_t> field = *scriptc::compile_line("2*3+{VAR}H*5-{LEN}abc{END},", error);
  interp::EngineState& s = l.engine->state();
  uint16_t at = s.line_work_buffer();
  for (size_t i = 0; i < field.size(); ++i) s.set_byte(uint16_t(at + i), field[i]);
  s.set_byte(uint16_t(at + field.size()), 0);
  for (auto _ : state) {
    s.set_argument_pointer(at);
    benchmark::DoNotOptimize(interp::parse_field(*l.engine, 10, 99));
  }
  state.counters["fields/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FieldExpression);

// Text lines in a goto loop: a centred line with a string function, a plain
// line at a column after the last one, and the goto back.
void BM_TextLineLoop(benchmark::State& state) {
  LoopEngine l(":top\nNA5,,{UPPER}|Hello| world\nNA,+0,the second line of the text\nBAtop\n");
  l.engine->state().set(interp::layout::kOutputSegment, 0xB800);
  for (int i = 0; i < 4; ++i) interp::run_line(*l.engine);  // one round before the timing
  if (l.machine.memory().read8(0xB800, uint16_t((5 * 80 + 34) * 2)) != 'H') state.SkipWithError("no text on row 5");
  for (auto _ : state) {
    if (!interp::run_line(*l.engine)) {
      state.SkipWithError("the loop left the script");
      break;
    }
  }
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextLineLoop);

// "Y" replacing a variable in a goto loop, with %NAME% reading it back: the
// replaced entry moves behind the others each time.
void BM_SetVariableLoop(benchmark::State& state) {
  LoopEngine l(":top\nYCOUNT=%{VAR}A%\n0%COUNT%\nBAtop\n");
  constexpr uint16_t kOwnEnv = 0x6000;
  const char entries[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\;C:\\BOOKS\0PROMPT=$P$G\0\0";
  for (size_t i = 0; i < sizeof entries; ++i) l.machine.memory().write8(kOwnEnv, uint16_t(i), uint8_t(entries[i]));
  l.engine->state().set(platform::Psp::kEnvironment, kOwnEnv);
  interp::make_private_environment(*l.engine);
  for (int i = 0; i < 4; ++i) interp::run_line(*l.engine);  // one round before the timing
  if (!interp::find_env_var(*l.engine, "COUNT=")) state.SkipWithError("COUNT was not set");
  for (auto _ : state) {
    if (!interp::run_line(*l.engine)) {
      state.SkipWithError("the loop left the script");
      break;
    }
  }
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetVariableLoop);

// Boxes in a goto loop on a monochrome display, where the exploding box
// does not wait for the retrace: a shadowed frame around most of the
// screen, a box exploding in 20 frames, a fill and a paint.
void BM_BoxLoop(benchmark::State& state) {
  LoopEngine l(":top\n5B1,1,74,18,6\n5E4,,40,10,5\n5F20,0,80,2,-=\n5C3,,40,10,6\nBAtop\n");
  for (int i = 0; i < 6; ++i) interp::run_line(*l.engine);  // one round before the timing
  if (l.machine.memory().read8(0xB000, uint16_t((1 * 80 + 1) * 2)) != 0xC9) state.SkipWithError("no frame on row 1");
  for (auto _ : state) {
    if (!interp::run_line(*l.engine)) {
      state.SkipWithError("the loop left the script");
      break;
    }
  }
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoxLoop);

// A menu selection in a goto loop: three keys typed ahead per menu (two
// moves and ENTER), so each round saves the page, draws the bar three times,
// selects and puts the page back.
void BM_MenuSelectionLoop(benchmark::State& state) {
  LoopEngine l(":top\nKA3,2,36,6,2,,14,1\nBAtop\n");
  l.engine->state().set(interp::layout::kDisplaySegment, 0xB800);
  interp::run_line(*l.engine);  // the label
  for (auto _ : state) {
    for (platform::KeyCode k : {platform::KeyCode(0x5000), platform::KeyCode(0x4D00), platform::KeyCode(0x1C0D)}) {
      l.machine.keyboard().push(k);
    }
    // The menu, then the goto, which goes on after the label.
    if (!interp::run_line(*l.engine) || !interp::run_line(*l.engine)) {
      state.SkipWithError("the loop left the script");
      break;
    }
  }
  if (l.engine->state().variable_low('A') != 8) state.SkipWithError("the menu did not choose item 8");
  state.counters["menus/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MenuSelectionLoop);

// A window of the menu's size opened over the screen and imploded away on a
// monochrome display (no retrace waits): the cost of the cell copies of one
// open and its 37 frames.
void BM_WindowOpenImplode(benchmark::State& state) {
  LoopEngine l(":top\n`14,4,72,12\n`6\nBAtop\n");
  l.engine->state().set(interp::layout::kDisplaySegment, platform::kMonoSegment);
  for (int i = 0; i < 3; ++i) interp::run_line(*l.engine);  // one round before the timing
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) interp::run_line(*l.engine);
  }
  if (l.engine->state().get(interp::layout::kWindowStack) != 0) state.SkipWithError("a window stayed open");
  state.counters["windows/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowOpenImplode);

// A key handled by wait_key when it is already in the buffer: the idle call,
// the keyboard poll and the read.
void BM_WaitKeyTypedAhead(benchmark::State& state) {
  LoopEngine l("Q\n");
  interp::EngineState& s = l.engine->state();
  s.set(interp::layout::kInputMouseState, 0x81);
  for (auto _ : state) {
    l.machine.keyboard().push(0x1E61);
    benchmark::DoNotOptimize(interp::wait_key(*l.engine));
  }
  state.counters["keys/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WaitKeyTypedAhead);

}  // namespace
