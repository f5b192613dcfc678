#pragma once
// Book images written in the tests, run through the machine's loader with a
// key script, and the screen read back as text rows.

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/screen_dump.h"
#include "platform/cp437.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "viewer/book_image_writer.h"
#include "viewer/book_layout.h"
#include "viewer/book_program.h"
#include "viewer/book_viewer.h"

namespace viewer_testing {

using viewer::BookData;
using viewer::ChapterData;

// A chapter of n lines "NAME line k" (k from 1).
inline ChapterData numbered_chapter(const std::string& name, int lines) {
  ChapterData c{name, {}};
  for (int k = 1; k <= lines; ++k) c.records.push_back(name + " line " + std::to_string(k));
  return c;
}

inline void patch16(std::vector<uint8_t>& image, uint16_t at, uint16_t v) {
  image[at] = uint8_t(v);
  image[at + 1u] = uint8_t(v >> 8);
}

// A typed header field of an image being prepared, at its own width.
template <class T>
void patch(std::vector<uint8_t>& image, platform::Field<T> field, std::type_identity_t<T> v) {
  platform::write_field(std::span(image), 0, field, v);
}
// And read back from an image as built or as read from its file.
template <class T>
T get(const std::vector<uint8_t>& image, platform::Field<T> field) {
  return platform::read_field(std::span(image), 0, field);
}

struct RunOptions {
  std::string tail;
  bool mono = false;
  uint8_t page = 0;
  uint16_t memory_kb = 640;
};

// Runs a book image as a program with a key script; the run ends when the
// book quits or when the script is used up and the book waits.
class BookRun {
 public:
  BookRun(const std::vector<uint8_t>& image, const std::string& keys, RunOptions o = {},
          std::function<void(platform::Machine&)> before = {}) {
    platform::MachineConfig config;
    config.drives = {{2, dir.path()}};
    config.monochrome = o.mono;
    config.page = o.page;
    config.memory_kb = o.memory_kb;
    t = std::make_unique<testing_support::TestMachine>(keys, config);
    platform::ProgramKind kind = viewer::book_program_kind();
    kind.run = [this, run = kind.run](platform::Machine& m, uint16_t psp) {
      loaded_psp = psp;
      run(m, psp);
    };
    t->machine->dos().register_program_kind(kind);
    if (before) before(*t->machine);
    auto path = dir.write("BOOK.COM", image);
    try {
      result = t->machine->run_program(path, o.tail);
      ended = true;
    } catch (const platform::HostStop&) {
      ended = false;
    }
  }

  platform::Machine& machine() { return *t->machine; }
  std::string screen() { return host::screen_text(*t->machine); }
  std::string attributes() { return host::screen_attributes(*t->machine); }
  // Screen rows first to last (inclusive), each as UTF-8 text.
  std::string rows(int first, int last) {
    std::istringstream in(screen());
    std::string line, out;
    for (int r = 0; std::getline(in, line); ++r) {
      if (r >= first && r <= last) out += line + "\n";
    }
    return out;
  }
  std::string row(int r) {
    std::string s = rows(r, r);
    return s.substr(0, s.size() - 1);
  }
  // Attribute of a cell of the active page.
  uint8_t attribute(int row, int column) {
    auto& m = *t->machine;
    return m.memory().read8(m.video().display_segment(), uint16_t(row * 160 + column * 2 + 1));
  }
  // n cells of a row from a column, as UTF-8 text.
  std::string cells(int row, int column, int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes.push_back(char(character(row, column + i)));
    return platform::cp437_to_utf8(bytes);
  }
  uint8_t character(int row, int column) {
    auto& m = *t->machine;
    return m.memory().read8(m.video().display_segment(), uint16_t(row * 160 + column * 2));
  }
  // The book's header field as it is in guest memory now.
  uint16_t word(uint16_t image_offset) {
    return t->machine->memory().read16(psp(), uint16_t(image_offset + viewer::layout::kImageBase));
  }
  uint8_t byte(uint16_t image_offset) {
    return t->machine->memory().read8(psp(), uint16_t(image_offset + viewer::layout::kImageBase));
  }
  uint16_t get(platform::Field<uint16_t> field) { return word(field.offset); }
  uint8_t get(platform::Field<uint8_t> field) { return byte(field.offset); }
  // The program's segment (the first program the machine loads).
  uint16_t psp() { return loaded_psp; }

  testing_support::TempDir dir;
  std::unique_ptr<testing_support::TestMachine> t;
  platform::Machine::RunResult result;
  bool ended = false;
  uint16_t loaded_psp = 0;
};

}  // namespace viewer_testing
