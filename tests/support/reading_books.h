#pragma once
// Books for measuring the terminal front end, built with the book compiler:
// a chapter of sixty varied lines to read (the same lines as plain text,
// for a pager to show side by side), and a book of about 54 KB of print-out.
// And the frames a scripted run of a book shows after some keys.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/bookdisk/options.h"
#include "apps/bookdisk/runner.h"
#include "host/frame_capture.h"
#include "host/scripted_host.h"
#include "tools/bookc/book_compiler.h"

namespace testing_support {

inline constexpr const char* kReadingTitle = "A Bench of Gardens";
inline constexpr int kReadingLines = 60;

// Line n of the reading chapter: words of a garden, 60 to 70 characters,
// every seventh line beginning with a highlighted number.
inline std::string reading_line(int n, bool markup) {
  static const char* const kWords[] = {"rose", "soil", "water", "the", "garden", "in", "spring",
                                       "seeds", "of", "light", "and", "shade", "grow",
                                       "slowly", "beans"};
  std::string number = std::to_string(n + 1) + ".";
  std::string text = n % 7 == 0 ? (markup ? "#B" + number + "#1 " : number + " ") : "";
  size_t visible = n % 7 == 0 ? number.size() + 1 : 0;
  unsigned h = 12345u + unsigned(n) * 2654435761u;
  size_t width = 60 + size_t(n * 7 % 11);
  while (visible < width) {
    h = h * 1103515245u + 12345u;
    std::string word = std::string(kWords[(h >> 16) % 15]) + " ";
    text += word;
    visible += word.size();
  }
  return text;
}

// The reading book's source: the sixty-line chapter and a short one.
inline std::string reading_book_source() {
  std::string source = std::string(".title ") + kReadingTitle + "\n.chapter Long Rows\n";
  for (int n = 0; n < kReadingLines; ++n) source += reading_line(n, true) + "\n";
  return source + ".chapter Short\nThe end.\n";
}

// The sixty lines as a pager shows them.
inline std::string reading_text() {
  std::string text;
  for (int n = 0; n < kReadingLines; ++n) text += reading_line(n, false) + "\n";
  return text;
}

// Twelve chapters of 66 lines: about 54 KB on paper.
inline std::string printing_book_source() {
  std::string source = ".title A Book to Print\n";
  for (int chapter = 0; chapter < 12; ++chapter) {
    source += ".chapter Part " + std::to_string(chapter + 1) + "\n";
    for (int n = 0; n < 66; ++n) source += reading_line(chapter * 66 + n, false) + "\n";
  }
  return source;
}

// Compiles the source into dir/name; exits with the compiler's message when
// it fails, since every figure depends on the book.
inline std::filesystem::path write_book(const std::filesystem::path& dir, const std::string& name,
                                        const std::string& source) {
  bookc::CompileResult r = bookc::compile_book(source, name);
  if (!r.ok()) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), r.errors.front().c_str());
    std::exit(1);
  }
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / name;
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(r.image.data()), std::streamsize(r.image.size()));
  return file;
}

// The frame a scripted run of the book (or another program, with its
// command tail) shows once the keys are used up or the program has ended.
inline host::Frame frame_after(const std::filesystem::path& book, const std::string& keys,
                               const std::string& tail = "") {
  std::string error;
  auto script = host::parse_key_script(keys, error);
  if (!script) {
    std::fprintf(stderr, "key script: %s\n", error.c_str());
    std::exit(1);
  }
  host::ScriptedHost scripted(*script, host::default_script_clock(), 1000000);
  bookdisk::Options o;
  o.program = book;
  platform::Machine machine(bookdisk::machine_config(o), scripted);
  scripted.attach(machine);
  bookdisk::register_program_kinds(machine.dos());
  try {
    machine.run_program(o.program, tail);
  } catch (const platform::HostStop&) {
  }
  return host::capture_frame(machine, false);
}

}  // namespace testing_support
