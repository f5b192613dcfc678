// The terminal front end's figures, in one run:
//   bytes for a one-line scroll and for a full redraw of a chapter view,
//   the time from a key to the frame that answers it, from start to the
//   first frame, and the CPU a book waiting at a key uses in 5 seconds.
// The byte counts come from the screen encoder fed the viewer's own frames;
// the times from the runner in a pseudo-terminal (xterm-256color, 80x25).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/bookdisk/options.h"
#include "apps/bookdisk/runner.h"
#include "host/frame_capture.h"
#include "host/scripted_host.h"
#include "host/terminal_screen.h"
#include "support/pty_run.h"
#include "tools/bookc/book_compiler.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "A Bench of Gardens";

// A book whose first chapter is long enough to scroll, with varied lines.
const fs::path& bench_book() {
  static const fs::path path = [] {
    static const char* const kWords[] = {"rose",  "soil",  "water", "the",   "garden",
                                         "in",    "spring", "seeds", "of",    "light",
                                         "and",   "shade", "grow",  "slowly", "beans"};
    std::string source = std::string(".title ") + kTitle + "\n.chapter Long Rows\n";
    unsigned h = 12345;
    for (int line = 0; line < 300; ++line) {
      std::string text = line % 7 == 0 ? "#B" + std::to_string(line) + ".#1 " : "";
      while (text.size() < 66) {
        h = h * 1103515245u + 12345u;
        text += std::string(kWords[(h >> 16) % 15]) + " ";
      }
      source += text + "\n";
    }
    source += ".chapter Short\nThe end.\n";
    bookc::CompileResult r = bookc::compile_book(source, "bench.book");
    if (!r.ok()) {
      std::fprintf(stderr, "bench book: %s\n", r.errors.front().c_str());
      std::exit(1);
    }
    fs::path dir = fs::temp_directory_path() / ("terminal_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "BENCH.COM";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(r.image.data()), std::streamsize(r.image.size()));
    return file;
  }();
  return path;
}

// The frame a scripted run of the book shows after the keys.
host::Frame frame_after(const std::string& keys) {
  std::string error;
  auto script = host::parse_key_script(keys, error);
  host::ScriptedHost scripted(*script, host::default_script_clock(), 1000000);
  bookdisk::Options o;
  o.program = bench_book();
  platform::Machine machine(bookdisk::machine_config(o), scripted);
  scripted.attach(machine);
  bookdisk::register_program_kinds(machine.dos());
  try {
    machine.run_program(o.program, "");
  } catch (const platform::HostStop&) {
  }
  return host::capture_frame(machine, false);
}

// What the terminal database says of xterm-256color.
host::TerminalTraits xterm_traits() {
  host::TerminalTraits t;
  t.colours = 16;
  t.scroll_region = true;
  t.erase_in_pen = true;  // xterm-256color has back colour erase
  t.cursor_style = true;
  return t;
}

void BM_FullRedrawBytes(benchmark::State& state) {
  host::Frame view = frame_after("");
  host::TerminalScreen screen(xterm_traits());
  size_t bytes = 0;
  for (auto _ : state) {
    screen.invalidate();
    std::string out = screen.update(view);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FullRedrawBytes);

void BM_OneLineScrollBytes(benchmark::State& state) {
  host::Frame top = frame_after("");
  host::Frame down = frame_after("Down");
  if (top == down) state.SkipWithError("Down did not scroll the chapter");
  host::TerminalScreen screen(xterm_traits());
  screen.update(top);
  size_t bytes = 0, updates = 0;
  bool at_top = true;
  for (auto _ : state) {
    // Down and Up in turn: a scroll up, then one down.
    std::string out = screen.update(at_top ? down : top);
    at_top = !at_top;
    bytes += out.size();
    ++updates;
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = double(bytes) / double(updates);
}
BENCHMARK(BM_OneLineScrollBytes);

// The runner in a pseudo-terminal.
struct PtyRun : testing_support::PtyRun {
  explicit PtyRun(const char* program = BOOKDISK_BIN, std::string image = "")
      : testing_support::PtyRun({program, image.empty() ? bench_book().string() : image}) {}
  ~PtyRun() {
    send("\x1b");
    wait_exit(2000);
  }
};

void BM_StartToFirstFrame(benchmark::State& state) {
  bench_book();
  for (auto _ : state) {
    PtyRun run;
    auto t = run.wait_for(kTitle, 5000);
    if (!t) {
      state.SkipWithError("no first frame");
      break;
    }
    state.SetIterationTime(*t);
  }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_KeyToFrame(benchmark::State& state) {
  PtyRun run;
  if (!run.wait_for(kTitle, 5000)) {
    state.SkipWithError("no first frame");
    return;
  }
  run.drain(50);
  std::vector<double> times;
  bool down = true;
  for (auto _ : state) {
    auto t = run.key_to_frame(down ? "\x1b[B" : "\x1b[A");
    down = !down;
    if (!t) {
      state.SkipWithError("no frame after the key");
      break;
    }
    times.push_back(*t);
    state.SetIterationTime(*t);
  }
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
  }
}
BENCHMARK(BM_KeyToFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_CpuWhileWaitingFiveSeconds(benchmark::State& state) {
  for (auto _ : state) {
    PtyRun run;
    if (!run.wait_for(kTitle, 5000)) {
      state.SkipWithError("no first frame");
      break;
    }
    run.drain(100);
    double before = run.cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double used = run.cpu_seconds() - before;
    state.SetIterationTime(5.0);
    state.counters["cpu_seconds"] = used;
  }
}
BENCHMARK(BM_CpuWhileWaitingFiveSeconds)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A program that waits by reading the tick count in a loop (the demo
// book's two-second wait): the CPU seconds that wait costs.
void BM_CpuWhileBusyReadingTheClockTwoSeconds(benchmark::State& state) {
  for (auto _ : state) {
    PtyRun run(DEMO_RUNNER_BIN, DEMO_BOOK);
    if (!run.wait_for("Index", 5000)) {
      state.SkipWithError("no first frame");
      break;
    }
    run.drain(100);
    double before = run.cpu_seconds();
    auto sent = Clock::now();
    run.send("w");
    if (!run.wait_for("(waited)", 5000)) {
      state.SkipWithError("the wait did not end");
      break;
    }
    double used = run.cpu_seconds() - before;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - sent).count());
    state.counters["cpu_seconds"] = used;
  }
}
BENCHMARK(BM_CpuWhileBusyReadingTheClockTwoSeconds)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
