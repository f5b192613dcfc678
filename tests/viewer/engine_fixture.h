#pragma once
// A book image placed straight into guest memory behind a PSP, with an engine
// over it, for testing the engine's operations one by one.

#include <memory>
#include <string>
#include <vector>

#include "support/test_machine.h"
#include "viewer/book_image_writer.h"
#include "viewer/book_layout.h"
#include "viewer/book_viewer.h"

namespace viewer_testing {

class EngineFixture {
 public:
  static constexpr uint16_t kPsp = 0x2000;

  explicit EngineFixture(const std::vector<uint8_t>& image, platform::MachineConfig config = {},
                         const std::string& keys = "")
      : t(keys, config) {
    platform::Memory& mem = t.memory();
    mem.fill(platform::linear(kPsp, 0), 0x100, 0);
    mem.write16(platform::linear(kPsp, 2), uint16_t(kPsp + 0x2000));  // memory top
    mem.write8(platform::linear(kPsp, 0x81), 0x0D);
    mem.copy_in(platform::linear(kPsp, 0x100), image);
    viewer = std::make_unique<viewer::BookViewer>(*t.machine, kPsp);
    viewer->find_display();
  }

  viewer::BookImage& image() { return viewer->image(); }
  platform::Memory& memory() { return t.memory(); }
  uint16_t display() { return image().display_segment(); }

  // n characters of a screen row from a column, as code page 437 bytes.
  std::string chars(int row, int column, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      s.push_back(char(memory().read8(display(), viewer::cell_at(row, column + i))));
    }
    return s;
  }
  uint8_t attr(int row, int column) {
    return memory().read8(display(), uint16_t(viewer::cell_at(row, column) + 1));
  }
  // Places bytes into the image (in guest memory) at an image offset.
  void put(uint16_t at, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) image().set_byte(uint16_t(at + i), uint8_t(bytes[i]));
  }

  testing_support::TestMachine t;
  std::unique_ptr<viewer::BookViewer> viewer;
};

// A small book for engine tests: one chapter with the given records.
inline std::vector<uint8_t> one_chapter_book(const std::vector<std::string>& records,
                                             const std::string& title = "Test") {
  viewer::BookData book;
  book.title = title;
  book.chapters.push_back({"Only", records});
  return viewer::build_book_image(book);
}

}  // namespace viewer_testing
