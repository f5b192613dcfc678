// The viewer's hot paths: a full chapter view redraw, one key handled in a
// long chapter (the line scan from the chapter start included), and a full
// index redraw.

#include <benchmark/benchmark.h>

#include "viewer/engine_fixture.h"  // tests/viewer: an image in guest memory with an engine over it

namespace {

using viewer_testing::EngineFixture;

viewer::BookData bench_book() {
  viewer::BookData book{"#2Benchmark #BBook", {}};
  for (int c = 1; c <= 30; ++c) {
    viewer::ChapterData chapter{"Chapter of the benchmark number " + std::to_string(c), {}};
    int lines = c == 1 ? 366 : 40;
    for (int i = 0; i < lines; ++i) {
      chapter.records.push_back("\xE3#2Line#1 " + std::to_string(i) +
                                " of a chapter, with #Bsome bright words#1 and a ~1Ecolour escape.");
    }
    book.chapters.push_back(std::move(chapter));
  }
  return book;
}

struct Bench {
  Bench() : f(viewer::build_book_image(bench_book())) {}
  EngineFixture f;
};

void BM_ChapterViewRedraw(benchmark::State& state) {
  Bench b;
  viewer::BookViewer& v = *b.f.viewer;
  v.open_chapter();
  v.image().set_top_line(172);
  for (auto _ : state) {
    v.image().set_redraw_level(5);
    v.draw_chapter_view();
  }
}
BENCHMARK(BM_ChapterViewRedraw);

void BM_ChapterKeyInLongChapter(benchmark::State& state) {
  Bench b;
  viewer::BookViewer& v = *b.f.viewer;
  v.open_chapter();
  v.image().set_top_line(172);
  v.draw_chapter_view();
  bool down = true;
  for (auto _ : state) {
    // A pass as the view runs it after a key: handle, then draw at the level
    // the key asked for.
    v.image().set_redraw_level(0);
    v.handle_chapter_key(down ? 0x5000 : 0x4800);
    v.draw_chapter_view();
    down = !down;
  }
}
BENCHMARK(BM_ChapterKeyInLongChapter);

void BM_IndexViewRedraw(benchmark::State& state) {
  Bench b;
  viewer::BookViewer& v = *b.f.viewer;
  v.image().set_view_mode(0);
  v.image().set_index_top(4);
  for (auto _ : state) {
    v.image().set_redraw_level(5);
    v.draw_index_view();
  }
}
BENCHMARK(BM_IndexViewRedraw);

}  // namespace

BENCHMARK_MAIN();
