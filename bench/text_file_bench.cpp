// The text-file window's redraw: every key finds the top line by counting
// line ends from the start of the file, so the worst case is a full 64 KB
// file shown at its last top line.

#include <benchmark/benchmark.h>

#include "host/scripted_host.h"
#include "interp/core/layout.h"
#include "interp/core/script_image.h"
#include "interp/modules/registry.h"
#include "interp/modules/text_file_window.h"
#include "platform/machine.h"
#include "support/temp_dir.h"

namespace {

constexpr uint16_t kSegment = 0x2000;
namespace L = interp::layout;

struct ViewEngine {
  testing_support::TempDir dir;
  host::ScriptedHost host{host::KeyScript{}, host::default_script_clock(), platform::Micros(1) << 50};
  platform::Machine machine{platform::MachineConfig{}, host};
  std::unique_ptr<interp::Engine> engine;

  ViewEngine() {
    host.attach(machine);
    interp::ScriptImageSpec spec;
    spec.build = *interp::program_build("chooser3");
    spec.lines.push_back({'Q'});
    interp::ImageResult image = interp::build_script_image(spec);
    machine.memory().copy_in(platform::linear(kSegment, L::kOrigin), image.bytes);
    engine = std::make_unique<interp::Engine>(machine, kSegment, interp::tables_for(spec.build.modules));
    engine->state().set(L::kOutputSegment, 0xB800);
    machine.dos().drives().map(2, dir.path());
    machine.dos().drives().set_current_drive(2);
    // 65535 bytes in lines of 63 characters and CR LF.
    std::string text;
    while (text.size() + 65 <= interp::kTextFileLimit) text += std::string(63, 'x') + "\r\n";
    text.resize(interp::kTextFileLimit, 'y');
    dir.write("BIG.TXT", text);
  }

  // One "g" line as the run loop hands it over.
  void view(const std::string& line) {
    uint16_t at = engine->state().line_work_buffer();
    for (size_t i = 0; i < line.size(); ++i) engine->state().set_byte(uint16_t(at + i), uint8_t(line[i]));
    engine->state().set_byte(uint16_t(at + line.size()), 0);
    engine->state().set_argument_pointer(uint16_t(at + 1));
    engine->commands()['g' - '0'](*engine);
  }
};

// The whole command: blocks, read, one drawing at the end of the file.
void BM_ViewFileAtItsEnd(benchmark::State& state) {
  ViewEngine v;
  for (auto _ : state) v.view("gB65535,0 BIG.TXT /Q");
  // The last row shows the file's unended tail.
  if (v.machine.memory().read8(0xB800, 24 * 160) != 'y') state.SkipWithError("the file was not shown");
  state.counters["commands/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ViewFileAtItsEnd);

}  // namespace

BENCHMARK_MAIN();
