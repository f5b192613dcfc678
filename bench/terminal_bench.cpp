// The terminal front end's figures, in one run, for the chapter view of a
// sixty-line chapter:
//   bytes of the first frame, of a one-line scroll (Down) and of a page
//   change (PgDn), each against its floor (terminal_floor.h: the cheapest
//   bytes that change only the cells that change), from the screen encoder
//   fed the viewer's own frames (xterm-256color, 80x25);
//   the same bytes in a pseudo-terminal, beside less showing the same sixty
//   lines;
//   the time from start to the first frame, beside less's;
//   the CPU a print-out of a 54 KB book costs in the terminal, beside the
//   same print-out headless;
//   the time from a key to the frame that answers it, and the CPU a book
//   waiting at a key, or a program reading the clock in a loop, uses.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal_screen.h"
#include "host/terminfo.h"
#include "support/pty_run.h"
#include "support/reading_books.h"
#include "support/terminal_floor.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::frame_after;
using testing_support::kReadingTitle;

constexpr const char* kLess = "/usr/bin/less";
// less's prompt, so that the end of its first frame can be seen.
constexpr const char* kLessPrompt = "-Psbench-prompt";
// The encoder hides the cursor of the chapter view once, at the end of the
// first frame.
constexpr const char* kBookFrameEnd = "\x1b[?25l";

const fs::path& work_dir() {
  static const fs::path dir = fs::temp_directory_path() / ("terminal_bench_" + std::to_string(::getpid()));
  return dir;
}

const fs::path& reading_book() {
  static const fs::path path =
      testing_support::write_book(work_dir(), "READING.COM", testing_support::reading_book_source());
  return path;
}

const fs::path& reading_text() {
  static const fs::path path = [] {
    fs::path p = work_dir() / "reading.txt";
    std::ofstream(p) << testing_support::reading_text();
    return p;
  }();
  return path;
}

const fs::path& printing_book() {
  static const fs::path path =
      testing_support::write_book(work_dir(), "PRINTING.COM", testing_support::printing_book_source());
  return path;
}

// What the terminal database says of xterm-256color.
host::TerminalTraits xterm_traits() {
  std::string error;
  auto d = host::describe_terminal_type("xterm-256color", 1, error);
  if (!d) {
    std::fprintf(stderr, "terminal_bench: %s\n", error.c_str());
    std::exit(1);
  }
  return host::terminal_traits(*d);
}

testing_support::FloorTerminal floor_terminal(const host::TerminalTraits& t) {
  testing_support::FloorTerminal f;
  f.colours = t.colours;
  f.erase_in_pen = t.erase_in_pen;
  f.repeat = t.repeat;
  f.scroll = t.scroll_region && t.scroll_by_count;
  return f;
}

// The chapter view after n presses of a key, from the top.
std::vector<host::Frame> views(const std::string& key, int count) {
  std::vector<host::Frame> frames;
  std::string keys;
  for (int i = 0; i <= count; ++i) {
    frames.push_back(frame_after(reading_book(), keys));
    keys += key + " ";
  }
  return frames;
}

void BM_FirstFrameBytes(benchmark::State& state) {
  host::Frame view = frame_after(reading_book(), "");
  host::TerminalTraits traits = xterm_traits();
  size_t bytes = 0;
  for (auto _ : state) {
    host::TerminalScreen screen(traits);
    std::string out = screen.update(view);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  long floor = testing_support::TerminalFloor(floor_terminal(traits)).first_frame(view);
  state.counters["bytes"] = double(bytes);
  state.counters["floor"] = double(floor);
  state.counters["times_floor"] = double(bytes) / double(floor);
}
BENCHMARK(BM_FirstFrameBytes);

// The updates of a row of frames, each from the one before, with the
// encoder's state carried along as in a reading session.
void measure_steps(benchmark::State& state, const std::vector<host::Frame>& frames) {
  host::TerminalTraits traits = xterm_traits();
  size_t bytes = 0, steps = 0;
  for (auto _ : state) {
    host::TerminalScreen screen(traits);
    screen.update(frames[0]);
    bytes = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
      std::string out = screen.update(frames[i]);
      bytes += out.size();
      benchmark::DoNotOptimize(out);
    }
    steps = frames.size() - 1;
  }
  long floor_bytes = testing_support::TerminalFloor(floor_terminal(traits)).updates(frames);
  state.counters["bytes"] = double(bytes) / double(steps);
  state.counters["floor"] = double(floor_bytes) / double(steps);
  state.counters["times_floor"] = double(bytes) / double(floor_bytes);
}

void BM_OneLineScrollBytes(benchmark::State& state) {
  std::vector<host::Frame> frames = views("Down", 10);
  if (frames[0] == frames[1]) state.SkipWithError("Down did not scroll the chapter");
  measure_steps(state, frames);
}
BENCHMARK(BM_OneLineScrollBytes);

void BM_PageBytes(benchmark::State& state) {
  std::vector<host::Frame> frames = views("PgDn", 2);
  if (frames[1] == frames[2]) state.SkipWithError("the second PgDn did not turn the page");
  measure_steps(state, frames);
}
BENCHMARK(BM_PageBytes);

// --- In a pseudo-terminal, beside less ---------------------------------------

struct Viewer {
  std::vector<std::string> argv;
  const char* frame_end;
  const char* quit;
};

Viewer bookdisk_viewer() { return {{BOOKDISK_BIN, reading_book().string()}, kBookFrameEnd, "\x1b"}; }
Viewer less_viewer() { return {{kLess, kLessPrompt, reading_text().string()}, "bench-prompt", "q"}; }

bool have_less() { return ::access(kLess, X_OK) == 0; }

void quiet_environment() {
  // less keeps no history and reads no options of the person running the bench.
  ::setenv("LESSHISTFILE", "-", 1);
  ::unsetenv("LESS");
  ::unsetenv("LESSOPEN");
}

// Everything the program writes until it has been quiet for a while.
std::string settle(testing_support::PtyRun& run, int first_ms = 500) {
  std::string got = run.drain(first_ms);
  for (;;) {
    std::string more = run.drain(30);
    if (more.empty()) return got;
    got += more;
  }
}

struct PtyBytes {
  double first = 0, down = 0, page = 0;
  double first_frame_seconds = 0;
};

PtyBytes pty_bytes(const Viewer& v) {
  PtyBytes b;
  testing_support::PtyRun run(v.argv);
  auto t = run.wait_for(v.frame_end, 5000);
  if (!t) return b;
  b.first_frame_seconds = *t;
  settle(run, 50);
  b.first = double(run.output().size());
  constexpr int kDowns = 10;
  for (int i = 0; i < kDowns; ++i) {
    run.send("\x1bOB");
    b.down += double(settle(run).size()) / kDowns;
  }
  run.send("\x1bOH");  // Home: back to the top for the pages
  settle(run);
  for (int i = 0; i < 2; ++i) {
    run.send("\x1b[6~");
    b.page += double(settle(run).size()) / 2;
  }
  run.send(v.quit);
  run.wait_exit(3000);
  return b;
}

void BM_PtyBytesBesideLess(benchmark::State& state) {
  quiet_environment();
  PtyBytes book, less;
  for (auto _ : state) {
    book = pty_bytes(bookdisk_viewer());
    if (have_less()) less = pty_bytes(less_viewer());
  }
  if (book.first == 0) state.SkipWithError("no first frame");
  state.counters["first"] = book.first;
  state.counters["down"] = book.down;
  state.counters["page"] = book.page;
  state.counters["less_first"] = less.first;
  state.counters["less_down"] = less.down;
  state.counters["less_page"] = less.page;
}
BENCHMARK(BM_PtyBytesBesideLess)->Iterations(1)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Start to the end of the first frame, bookdisk and less in turn.
void BM_StartToFirstFrameBesideLess(benchmark::State& state) {
  quiet_environment();
  reading_book();
  reading_text();
  std::vector<double> book, less;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      for (const Viewer& v : {bookdisk_viewer(), less_viewer()}) {
        if (v.argv[0] == kLess && !have_less()) continue;
        testing_support::PtyRun run(v.argv);
        auto t = run.wait_for(v.frame_end, 5000);
        if (t) (v.argv[0] == kLess ? less : book).push_back(*t * 1000);
        run.send(v.quit);
        run.wait_exit(3000);
      }
    }
  }
  if (book.empty()) state.SkipWithError("no first frame");
  state.counters["bookdisk_ms"] = median(book);
  state.counters["less_ms"] = median(less);
  state.counters["bookdisk_min_ms"] = book.empty() ? 0 : *std::min_element(book.begin(), book.end());
  state.counters["less_min_ms"] = less.empty() ? 0 : *std::min_element(less.begin(), less.end());
}
BENCHMARK(BM_StartToFirstFrameBesideLess)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- A print-out: in the terminal and headless -------------------------------

double cpu_of(const rusage& u) {
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of a scripted run of the printing book with the keys.
double headless_cpu(const std::string& keys, const fs::path& out) {
  fs::path key_file = work_dir() / "print.keys";
  std::ofstream(key_file) << keys;
  fs::remove(out);
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string o = out.string(), k = key_file.string(), b = printing_book().string();
    ::execl(BOOKDISK_BIN, BOOKDISK_BIN, "--lpt1", o.c_str(), "--keys", k.c_str(), b.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return cpu_of(usage);
}

void BM_PrintCpuInTheTerminalBesideHeadless(benchmark::State& state) {
  fs::path out = work_dir() / "printed.txt";
  std::vector<double> headless, terminal;
  uintmax_t size = 0;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) {
      double with = headless_cpu("P C Enter wait:10 Esc", out);
      size = fs::exists(out) ? fs::file_size(out) : 0;
      double without = headless_cpu("P C Esc Esc", out);
      headless.push_back(with - without);
    }
    for (int i = 0; i < 5 && size > 0; ++i) {
      fs::remove(out);
      testing_support::PtyRun run({BOOKDISK_BIN, "--lpt1", out.string(), printing_book().string()});
      if (!run.wait_for(kBookFrameEnd, 5000)) break;
      run.send("p");
      settle(run, 100);
      run.send("c");
      settle(run, 100);
      double before = run.cpu_seconds();
      run.send("\r");
      auto until = Clock::now() + std::chrono::seconds(30);
      std::error_code ec;
      while (Clock::now() < until && !(fs::exists(out, ec) && fs::file_size(out, ec) >= size)) {
        run.drain(2);
      }
      settle(run, 50);
      terminal.push_back(run.cpu_seconds() - before);
      run.send("\x1b");
      run.wait_exit(3000);
    }
  }
  if (terminal.empty()) state.SkipWithError("no print-out");
  double h = median(headless), t = median(terminal);
  state.counters["printed_bytes"] = double(size);
  state.counters["headless_cpu_ms"] = h * 1000;
  state.counters["terminal_cpu_ms"] = t * 1000;
  state.counters["times_headless"] = h > 0 ? t / h : 0;
}
BENCHMARK(BM_PrintCpuInTheTerminalBesideHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Latency and waiting -----------------------------------------------------

struct PtyRun : testing_support::PtyRun {
  explicit PtyRun(const char* program = BOOKDISK_BIN, std::string image = "")
      : testing_support::PtyRun({program, image.empty() ? reading_book().string() : image}) {}
  ~PtyRun() {
    send("\x1b");
    wait_exit(2000);
  }
};

void BM_KeyToFrame(benchmark::State& state) {
  PtyRun run;
  if (!run.wait_for(kReadingTitle, 5000)) {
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
  if (!times.empty()) state.counters["median_us"] = median(times) * 1e6;
}
BENCHMARK(BM_KeyToFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_CpuWhileWaitingFiveSeconds(benchmark::State& state) {
  for (auto _ : state) {
    PtyRun run;
    if (!run.wait_for(kReadingTitle, 5000)) {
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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(work_dir(), ec);
  return 0;
}
