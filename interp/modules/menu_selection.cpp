#include "interp/modules/menu_selection.h"

#include <algorithm>

#include "interp/core/fields.h"
#include "interp/core/line_expansion.h"
#include "interp/modules/text_output.h"
#include "platform/bios/bios_calls.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/video.h"
#include "platform/dos/dos_calls.h"

namespace interp {

namespace L = layout;
using platform::KeyCode;
using platform::kScreenBytes;
using platform::kScreenColumns;
using platform::kScreenRows;
namespace scan = platform::scan;

namespace {

constexpr uint16_t kCopyParagraphs = kScreenBytes / 16;

constexpr uint8_t kFunctionKeyBase = 0x2A;  // F1 (3Bh) gives 101
constexpr uint8_t kCharEnter = 0x0D;

constexpr uint16_t kMouseHomeX = 319;
constexpr uint16_t kMouseHomeY = 100;

class MenuRun {
 public:
  explicit MenuRun(Engine& e) : e_(e), s_(e.state()) {}

  void run() {
    read_fields();
    // A grid without a row or a column has no item to choose and no position
    // the bar could take: the menu ends at once as if the user had given up,
    // the result every menu script already handles.
    if (rows_ == 0 || columns_ == 0) {
      s_.set_variable_low('A', 0);
      return;
    }
    set_up_mouse();
    place_grid();
    start_position();
    copy_ = alloc_or_abort(e_, kCopyParagraphs);
    save_page();
    key_loop();
  }

 private:
  void read_fields() {
    uint16_t p = s_.argument_pointer();
    variant_ = s_.byte(p);
    // A line that ends right after "K" has an empty variant and empty
    // fields: nothing past its NUL is read.
    if (variant_ != 0) s_.set_argument_pointer(uint16_t(p + 1));
    parse_row_col(e_);
    parse_size(e_);
    if (int16_t(s_.get(L::kBoxHeight)) < 1) s_.set(L::kBoxHeight, 1);
    s_.set(L::kMenuColumns, uint8_t(parse_field(e_, s_.get(L::kMenuColumns), 1).value));
    s_.set(L::kKeyTimeout, uint8_t(parse_field(e_, 0, 0).value));
    s_.set(L::kMenuUnlit, uint8_t(parse_field(e_, 0, 0).value));
    s_.set(L::kMenuItem, uint8_t(parse_field(e_, s_.get(L::kMenuItem), s_.variable_low('A')).value));
    rows_ = uint8_t(s_.get(L::kBoxHeight));
    columns_ = s_.get(L::kMenuColumns);
    width_ = s_.get(L::kCurrentWidth);
    unlit_ = s_.get(L::kMenuUnlit);
  }

  void set_up_mouse() {
    if (s_.get(L::kInputMouseState) == 0) return;
    // The limits follow the item width so that a move of about one item
    // gives Left or Right. A width of 0 would put both limits on the
    // pointer's home, where every poll would give Right: it counts as 1.
    uint16_t m = uint16_t(8 * std::clamp<int>(width_, 1, 20));
    s_.set(L::kMenuMouseLeftLimit, uint16_t(kMouseHomeX - m));
    s_.set(L::kMenuMouseRightLimit, uint16_t(kMouseHomeX + m));
    platform::bios::set_mouse_position(e_.machine(), kMouseHomeX, kMouseHomeY);
    // A button still down from the click that started this menu must be
    // released before a press selects.
    s_.set(L::kInputMouseState, uint8_t(s_.get(L::kInputMouseState) & 0x80));
  }

  void place_grid() {
    ScreenRect w = current_window(s_);
    if (s_.variable_low('C') == 0xFF) {
      uint8_t p = uint8_t(width_ * columns_);
      s_.set_variable_low('C', p > w.width ? 0 : uint8_t((w.width - p) / 2));
    }
    first_row_ = w.top + s_.get(L::kOutputRow);
    first_column_ = w.left + s_.variable_low('C');
  }

  void start_position() {
    uint8_t n = uint8_t(rows_ * columns_);
    if (s_.get(L::kMenuItem) >= n) s_.set(L::kMenuItem, n);
    uint8_t i = s_.get(L::kMenuItem);
    if (i == 0 || i >= 128) i = 1;
    column_ = uint8_t((i - 1) / rows_);
    row_ = uint8_t((i - 1) % rows_);
  }

  // The grid may reach past the page (a script error): such cells are
  // neither painted nor read, so nothing is written outside the page and a
  // row never runs on into the next one.
  static bool on_page(int row, int column) { return row < kScreenRows && column < kScreenColumns; }
  int item_row(uint8_t r) const { return first_row_ + r; }
  int item_column(uint8_t c, int i) const { return first_column_ + c * width_ + i; }
  static uint16_t offset(int row, int column) { return uint16_t((row * kScreenColumns + column) * 2); }

  void save_page() {
    platform::Memory& mem = e_.memory();
    uint16_t screen = s_.display_segment();
    for (uint16_t i = 0; i < kScreenBytes; ++i) mem.write8(copy_, i, mem.read8(screen, i));
  }
  void restore_page() {
    platform::Memory& mem = e_.memory();
    uint16_t screen = s_.display_segment();
    for (uint16_t i = 0; i < kScreenBytes; ++i) mem.write8(screen, i, mem.read8(copy_, i));
  }

  void menu_draw_bar() {
    restore_page();
    // An unlit count not below the width leaves no cell for the bar: the
    // menu then shows none rather than painting on across the screen.
    int length = int(width_) - int(unlit_);
    uint8_t accent = s_.variable_low(kAccentColourVar);
    int row = item_row(row_);
    for (int i = 0; i < length; ++i) {
      int column = item_column(column_, i);
      if (!on_page(row, column)) break;
      e_.memory().write8(s_.display_segment(), uint16_t(offset(row, column) + 1), accent);
    }
  }

  void key_loop() {
    while (true) {
      menu_draw_bar();
      // A build without key waits has nothing to wait with: the menu gives
      // up as after a timeout.
      std::optional<KeyCode> key = e_.links().wait_key ? e_.links().wait_key(e_) : std::nullopt;
      uint8_t scan_code = key ? uint8_t(*key >> 8) : 0;
      if (!key || scan_code == scan::kEsc) return finish(0);
      if (uint8_t(*key) == kCharEnter) return menu_select();
      if (variant_ != 'A' && scan_code >= scan::kF1 && scan_code <= scan::kF10) return finish(uint8_t(scan_code + kFunctionKeyBase));
      if (menu_navigate(*key)) return menu_select();
    }
  }

  // Moves the position for one key; true when the letter search selected.
  bool menu_navigate(KeyCode key) {
    uint8_t ch = uint8_t(key);
    if (ch != 0) {
      if (ch < '0' || ch > 'z') return false;
      return menu_find_letter(ch >= 'a' ? uint8_t(ch & 0xDF) : ch);
    }
    bool mouse = s_.get(L::kInputMouseEvents) != 0;
    uint8_t last_row = uint8_t(rows_ - 1), last_column = uint8_t(columns_ - 1);
    switch (uint8_t(key >> 8)) {
      case scan::kUp:
        if (row_ != 0) --row_;
        else if (!mouse) row_ = last_row;
        break;
      case scan::kDown:
        if (row_ != last_row) ++row_;
        else if (!mouse) row_ = 0;
        break;
      case scan::kLeft:
        if (column_ != 0) --column_;
        else if (!mouse) column_ = last_column;
        break;
      case scan::kRight:
        if (column_ != last_column) ++column_;
        else if (!mouse) column_ = 0;
        break;
      case scan::kHome:
        row_ = 0;
        column_ = 0;
        break;
      case scan::kEnd:
        row_ = last_row;
        column_ = last_column;
        break;
      default: break;
    }
    return false;
  }

  // The first character other than a blank within the item's width. The
  // letters are read from the saved page: a Ctrl-C question answered N may
  // have printed over an item before the key comes here.
  uint8_t item_letter(uint8_t r, uint8_t c) const {
    int row = item_row(r);
    for (int i = 0; i < width_; ++i) {
      int column = item_column(c, i);
      if (!on_page(row, column)) break;
      uint8_t ch = e_.memory().read8(copy_, offset(row, column));
      if (ch != ' ') return ch;
    }
    return ' ';
  }

  bool menu_find_letter(uint8_t key) {
    int count = 0;
    uint8_t r = row_, c = column_;
    uint8_t found_row = row_, found_column = column_;
    for (int visited = 0; visited < rows_ * columns_; ++visited) {
      if (++r == rows_) {
        r = 0;
        if (++c == columns_) c = 0;
      }
      uint8_t letter = item_letter(r, c);
      if (letter == key || uint8_t(letter & 0xDF) == key) {
        if (count++ == 0) {
          found_row = r;
          found_column = c;
        }
      }
    }
    row_ = found_row;
    column_ = found_column;
    return count == 1;
  }

  void menu_select() { finish(uint8_t(rows_ * column_ + row_ + 1)); }

  void finish(uint8_t result) {
    s_.set_variable_low('A', result);
    restore_page();
    platform::dos::free(e_.machine(), copy_);
  }

  Engine& e_;
  EngineState& s_;
  uint8_t variant_ = 0;
  uint8_t rows_ = 1, columns_ = 1, width_ = 0, unlit_ = 0;
  int first_row_ = 0, first_column_ = 0;
  uint8_t row_ = 0, column_ = 0;
  uint16_t copy_ = 0;
};

}  // namespace

void cmd_menu(Engine& engine) { MenuRun(engine).run(); }

}  // namespace interp
