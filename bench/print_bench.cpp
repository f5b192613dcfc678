// The print-out of a chapter as large as the largest one in the books
// (366 lines, about 14 KB), into memory: what a print-out costs the machine
// beyond the printer's own speed (the PrintingBox before every byte and the
// key poll after it).

#include <benchmark/benchmark.h>

#include "support/test_machine.h"
#include "viewer/book_image_writer.h"
#include "viewer/book_layout.h"
#include "viewer/book_viewer.h"
#include "viewer/print_out.h"

namespace {

viewer::BookData large_book() {
  viewer::BookData book{"Benchmark", {{"Large", {}}}};
  for (int i = 0; i < 366; ++i) {
    book.chapters[0].records.push_back("\xE3#BLine#1 " + std::to_string(i) +
                                       " of a long chapter, with some text.");
  }
  return book;
}

void BM_PrintLargestChapter(benchmark::State& state) {
  // Every key poll moves virtual time on a little: give the run all the time
  // it wants, so that no idle stop ends it.
  testing_support::TestMachine t("", {}, host::default_script_clock(), 1e9);
  constexpr uint16_t kPsp = 0x2000;
  t.memory().copy_in(platform::linear(kPsp, viewer::layout::kImageBase),
                     viewer::build_book_image(large_book()));
  viewer::BookViewer viewer(*t.machine, kPsp);
  viewer.find_display();
  auto& sink =
      t.machine->ports().port(platform::PortId::lpt1).attach_new<platform::MemorySink>();
  size_t bytes = 0;
  for (auto _ : state) {
    sink.clear();
    viewer::PrintOut(viewer).print_chapter(0);
    bytes += sink.bytes().size();
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_PrintLargestChapter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
