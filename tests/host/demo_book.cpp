#include "demo_book.h"

#include <string>
#include <string_view>
#include <vector>

#include "host/key_table.h"
#include "platform/bios/bios_calls.h"
#include "platform/machine.h"

namespace testing_support {

namespace {

constexpr std::string_view kMagic = "DEMOBOOK\n";
constexpr int kTextRows = 22;  // rows 2-23 between the frame lines

struct Chapter {
  std::string name;
  std::vector<std::string> lines;
};

struct Book {
  std::string title;
  std::vector<Chapter> chapters;
};

Book read_book(platform::Memory& mem, uint16_t psp) {
  std::string text;
  for (uint32_t at = platform::linear(psp, 0x100) + uint32_t(kMagic.size());; ++at) {
    char c = char(mem.read8(at));
    if (c == 0 || text.size() > 60000) break;
    text.push_back(c);
  }
  Book book;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line == "#") break;
    if (first) {
      book.title = line;
      first = false;
    } else if (!line.empty() && line[0] == '#') {
      book.chapters.push_back({line.substr(1), {}});
    } else if (!book.chapters.empty()) {
      book.chapters.back().lines.push_back(line);
    }
  }
  return book;
}

class Screen {
 public:
  explicit Screen(platform::Machine& m) : m_(m) {}
  void put(int row, int column, uint8_t ch, uint8_t attr) {
    if (row < 0 || row >= 25 || column < 0 || column >= 80) return;
    m_.memory().write16(platform::linear(0xB800, uint16_t((row * 80 + column) * 2)),
                        uint16_t(ch | (attr << 8)));
  }
  void text(int row, int column, std::string_view s, uint8_t attr, int width) {
    for (int i = 0; i < width; ++i) put(row, column + i, i < int(s.size()) ? uint8_t(s[size_t(i)]) : ' ', attr);
  }
  void frame(const std::string& title, const std::string& status) {
    text(0, 0, " " + title, 0x1F, 80);
    put(1, 0, 0xC9, 0x17);
    for (int c = 1; c < 79; ++c) put(1, c, 0xCD, 0x17);
    put(1, 79, 0xBB, 0x17);
    for (int r = 2; r < 24; ++r) {
      put(r, 0, 0xBA, 0x17);
      put(r, 79, 0xBA, 0x17);
    }
    put(24, 0, 0xC8, 0x17);
    for (int c = 1; c < 79; ++c) put(24, c, 0xCD, 0x17);
    put(24, 79, 0xBC, 0x17);
    text(1, 3, " " + status + " ", 0x1E, int(status.size()) + 2);
  }

 private:
  platform::Machine& m_;
};

using platform::bios::read_key;

void hide_cursor(platform::Machine& m) { platform::bios::set_cursor_shape(m, 0x2000); }

void chapter_view(platform::Machine& m, const Book& book, const Chapter& ch) {
  Screen s(m);
  int top = 0;
  int last_top = std::max(0, int(ch.lines.size()) - kTextRows);
  for (;;) {
    s.frame(book.title, ch.name + "  line " + std::to_string(top + 1) + " of " +
                            std::to_string(ch.lines.size()));
    for (int r = 0; r < kTextRows; ++r) {
      size_t i = size_t(top + r);
      s.text(r + 2, 1, i < ch.lines.size() ? ch.lines[i] : "", 0x17, 78);
    }
    // Scroll marks on the frame where there is more to read.
    if (top > 0) s.put(1, 76, 0x18, 0x1E);
    if (top < last_top) s.put(24, 76, 0x19, 0x1E);
    platform::KeyCode k = read_key(m);
    if (k == host::keys::kEsc) return;
    if (k == host::keys::kDown) top = std::min(top + 1, last_top);
    if (k == host::keys::kUp) top = std::max(top - 1, 0);
    if (k == host::keys::kPgDn) top = std::min(top + kTextRows, last_top);
    if (k == host::keys::kPgUp) top = std::max(top - kTextRows, 0);
    if (k == host::keys::kHome) top = 0;
    if (k == host::keys::kEnd) top = last_top;
  }
}

// Waits two seconds the way old programs do: reading the tick count until
// it has moved on far enough.
void busy_wait(platform::Machine& m) {
  uint32_t start = platform::bios::tick_count(m);
  while (platform::bios::tick_count(m) - start < 36) {
  }
}

std::string hex4(unsigned v) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (int shift = 12; shift >= 0; shift -= 4) s += kHex[(v >> shift) & 15];
  return s;
}

// The index waits for a key polling the keyboard and the mouse, as a menu
// does, and shows the last key and the mouse driver's state on the title
// line: "key 2E03  mouse 320,100 -" ("no mouse" without a driver).
platform::KeyCode index_key(platform::Machine& m, Screen& s, bool mouse, platform::KeyCode last) {
  for (;;) {
    std::string status = "key " + hex4(last);
    if (mouse) {
      platform::bios::MouseState p = platform::bios::mouse_state(m);
      status += "  mouse " + std::to_string(p.x) + "," + std::to_string(p.y) + ((p.buttons & 1) ? " L" : " -");
    } else {
      status += "  no mouse";
    }
    s.text(0, 50, status, 0x1F, 30);
    if (platform::bios::peek_key(m)) return read_key(m);
    m.idle(platform::IdleHint::until_input());
  }
}

void run(platform::Machine& m, uint16_t psp) {
  Book book = read_book(m.memory(), psp);
  hide_cursor(m);
  Screen s(m);
  bool mouse = platform::bios::reset_mouse(m) == 0xFFFF;
  int selected = 0;
  platform::KeyCode k = 0;
  for (;;) {
    s.frame(book.title, "Index");
    for (int r = 0; r < kTextRows; ++r) {
      std::string name = size_t(r) < book.chapters.size() ? book.chapters[size_t(r)].name : "";
      s.text(r + 2, 1, "  " + name, r == selected ? 0x70 : 0x17, 78);
    }
    k = index_key(m, s, mouse, k);
    if (k == host::keys::kEsc) return;
    int count = int(book.chapters.size());
    if (k == host::keys::kDown && selected + 1 < count) ++selected;
    if (k == host::keys::kUp && selected > 0) --selected;
    if (k == host::keys::kEnter && selected < count) chapter_view(m, book, book.chapters[size_t(selected)]);
    if ((k & 0xFF) == 'b' || (k & 0xFF) == 'u') {
      // The cursor on the title line, a block or the PC's own underline.
      platform::bios::set_cursor(m, 0, 0x0002);
      platform::bios::set_cursor_shape(m, (k & 0xFF) == 'b' ? 0x0007 : 0x0607);
    }
    if ((k & 0xFF) == 'w') {
      busy_wait(m);
      book.title += " (waited)";
    }
  }
}

}  // namespace

platform::ProgramKind demo_book_kind() {
  platform::ProgramKind kind;
  kind.name = "demo book";
  kind.check = [](std::span<const uint8_t> file) {
    platform::ProgramCheck c;
    if (file.size() >= kMagic.size() &&
        std::string_view(reinterpret_cast<const char*>(file.data()), kMagic.size()) == kMagic) {
      c.result = platform::Recognition::accepted;
    }
    return c;
  };
  kind.run = run;
  return kind;
}

}  // namespace testing_support
