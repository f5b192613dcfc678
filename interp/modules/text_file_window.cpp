#include "interp/modules/text_file_window.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "interp/core/fields.h"
#include "interp/core/line_expansion.h"
#include "interp/core/startup.h"
#include "interp/modules/text_output.h"
#include "platform/bios/bios_calls.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/video.h"
#include "platform/dos/dos_calls.h"

namespace interp {

namespace {

namespace L = layout;
namespace bios = platform::bios;
namespace dos = platform::dos;
using platform::kRowBytes;
using platform::kScreenColumns;
using platform::kScreenRows;
namespace scan = platform::scan;

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kQuickFlag = 0x01;   // "/Q": draw once, no key
constexpr uint8_t kStatusFlag = 0x02;  // "/S": status line above the window

constexpr uint16_t kSavedParagraphs = 2;
constexpr uint16_t kFileParagraphs = 0x1000;
constexpr uint16_t kLineParagraphs = 0x10;
constexpr uint16_t kLineBufferSize = 256;


// The working state of one "g" command.
class TextWindow {
 public:
  explicit TextWindow(Engine& e) : e_(e), mem_(e.memory()), s_(e.state()) {
    ScreenRect w = current_window(s_);
    // The window stack keeps the CurrentWindow on the screen; the drawing is
    // held to the 80 by 25 TextScreen all the same, so no row or status cell
    // can reach past its last column or row.
    left_ = std::min<int>(w.left, kScreenColumns);
    top_row_ = std::min<int>(w.top, kScreenRows);
    width_ = std::min<int>(w.width, kScreenColumns - left_);
    height_ = std::min<int>(w.height, kScreenRows - top_row_);
    origin_ = uint16_t((top_row_ * kScreenColumns + left_) * 2);
    out_seg_ = s_.get(L::kOutputSegment);
    // The status cells stop at the end of the row above the window rather
    // than running on into the window's own first row.
    saved_count_ = top_row_ > 0 ? std::min<int>(kSavedStatusCells, kScreenColumns - left_) : 0;
  }

  bool start();
  void run_text_window();

 private:
  uint8_t file_byte(uint32_t pos) const { return pos < count_ ? mem_.read8(file_seg_, uint16_t(pos)) : 0; }
  uint16_t status_origin() const { return uint16_t(origin_ - kRowBytes); }

  bool open_file();
  void read_file();
  void save_text_window_cells();
  void restore_text_window_cells();
  void show_text_window_status();
  void put_status_cell(int& column, uint8_t c);
  void put_decimal_cells(int& column, uint32_t value);
  void show_text_window();
  uint32_t find_text_window_top() const;
  uint32_t show_text_window_row(uint32_t pos, uint16_t offset);
  bool text_window_key();
  void text_window_line_up() { if (top_ > 0) --top_; }
  void text_window_line_down() { if (top_ < last_top_) ++top_; }
  void leave_text_window(bool drawn);

  Engine& e_;
  platform::Memory& mem_;
  EngineState& s_;
  int left_, top_row_, width_, height_, saved_count_;
  uint16_t origin_, out_seg_;
  uint8_t flags_ = 0;
  uint16_t top_ = 0, shift_ = 0, count_ = 0, last_top_ = 0;
  uint16_t saved_seg_ = 0, file_seg_ = 0, line_seg_ = 0;
  uint16_t handle_ = 0;
  uint16_t cursor_shape_ = 0;
};

// Fields, blocks, saved cells, options and name, then the open; false when
// the command ended there.
bool TextWindow::start() {
  uint8_t variant = mem_.read8(s_.segment(), s_.argument_pointer());
  if (variant == 'B') {
    s_.set_argument_pointer(uint16_t(s_.argument_pointer() + 1));
    top_ = parse_number(e_).value;
    shift_ = parse_number(e_).value;
  } else if (variant != 0) {
    s_.set_argument_pointer(uint16_t(s_.argument_pointer() + 1));
  }

  saved_seg_ = alloc_or_abort(e_, kSavedParagraphs);
  file_seg_ = alloc_or_abort(e_, kFileParagraphs);
  line_seg_ = alloc_or_abort(e_, kLineParagraphs);
  for (uint32_t i = 0; i < uint32_t(kFileParagraphs) * 16; ++i) mem_.write8(file_seg_, uint16_t(i), 0);
  save_text_window_cells();

  if (!open_file()) {
    leave_text_window(false);
    return false;
  }
  return true;
}

void TextWindow::run_text_window() {
  read_file();

  // The shape the cursor had is put back on leaving: the run hides the
  // cursor and ">" shows it, and a file shown in between changes neither
  // choice of the script.
  cursor_shape_ = bios::cursor(e_.machine(), s_.display_page()).shape;
  hide_cursor(e_.machine());

  for (;;) {
    show_text_window_status();
    show_text_window();
    if (!text_window_key()) break;
  }
  leave_text_window(true);
}

// Options, then the name; false when there is no name or DOS cannot open it.
bool TextWindow::open_file() {
  const uint16_t seg = s_.segment();
  for (uint16_t p = s_.argument_pointer(); mem_.read8(seg, p) != 0; ++p) {
    if (mem_.read8(seg, p) != '/') continue;
    uint8_t next = mem_.read8(seg, uint16_t(p + 1));
    mem_.write8(seg, p, ' ');
    if (next == 0) break;
    if (upper_char(next) == 'Q') flags_ |= kQuickFlag;
    if (upper_char(next) == 'S') flags_ |= kStatusFlag;
    mem_.write8(seg, ++p, ' ');
  }
  uint16_t name = skip_blanks(e_, s_.argument_pointer());
  if (mem_.read8(seg, name) < 0x20) return false;
  uint16_t end = name;
  while (mem_.read8(seg, end) > 0x20) ++end;
  mem_.write8(seg, end, 0);

  dos::Result opened = dos::open(e_.machine(), {seg, name}, dos::kOpenRead);
  if (!opened.ok) return false;
  handle_ = opened.value;
  return true;
}

void TextWindow::read_file() {
  s_.set(L::kFileHandle, handle_);
  dos::Result read = dos::read(e_.machine(), handle_, {file_seg_, 0}, kTextFileLimit);
  // A read that fails after the open shows an empty window: the error code
  // is no byte count.
  count_ = read.ok ? std::min<uint16_t>(read.value, kTextFileLimit) : 0;
  dos::close(e_.machine(), handle_);

  // Up to 65536 lines (a file of CRs only): counted wider than 16 bits so
  // that such a file still scrolls to its end.
  uint32_t lines = 1;
  for (uint32_t i = 0; i < count_; ++i) lines += mem_.read8(file_seg_, uint16_t(i)) == kCr;
  uint32_t rows = uint32_t(std::max(height_, 1));
  last_top_ = uint16_t(lines > rows ? lines - rows : 0);
  top_ = std::min(top_, last_top_);
}

void TextWindow::save_text_window_cells() {
  for (int i = 0; i < saved_count_; ++i)
    mem_.write16(saved_seg_, uint16_t(2 * i), mem_.read16(out_seg_, uint16_t(status_origin() + 2 * i)));
}

void TextWindow::restore_text_window_cells() {
  for (int i = 0; i < saved_count_; ++i)
    mem_.write16(out_seg_, uint16_t(status_origin() + 2 * i), mem_.read16(saved_seg_, uint16_t(2 * i)));
}

void TextWindow::show_text_window_status() {
  if (!(flags_ & kStatusFlag)) return;
  restore_text_window_cells();
  if (top_row_ == 0) return;
  int column = 0;
  for (char c : std::string_view(" Line:")) put_status_cell(column, uint8_t(c));
  put_decimal_cells(column, uint32_t(top_) + 1);
  for (char c : std::string_view(" Col:")) put_status_cell(column, uint8_t(c));
  put_decimal_cells(column, uint32_t(shift_) + 1);
  put_status_cell(column, ' ');
}

// One cell of the status line; the line is cut at the screen's right edge.
void TextWindow::put_status_cell(int& column, uint8_t c) {
  if (left_ + column < kScreenColumns) {
    uint16_t at = uint16_t(status_origin() + 2 * column);
    mem_.write8(out_seg_, at, c);
    mem_.write8(out_seg_, uint16_t(at + 1), s_.variable_low(kTextColourVar));
  }
  ++column;
}

// The number in decimal, most significant digit first, without leading
// zeros. Numbers go up to 65536 (a line or column number is one more than a
// 16-bit top line or shift), so they are not cut to 16 bits.
void TextWindow::put_decimal_cells(int& column, uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) put_status_cell(column, uint8_t(digits[--n]));
}

uint32_t TextWindow::find_text_window_top() const {
  uint32_t pos = 0;
  for (uint16_t n = 0; n < top_ && pos < count_; ++pos)
    if (file_byte(pos) == kCr) ++n;
  if (top_ > 0 && file_byte(pos) == kLf) ++pos;
  return pos;
}

void TextWindow::show_text_window() {
  uint32_t pos = find_text_window_top();
  for (int r = 0; r < height_; ++r) pos = show_text_window_row(pos, uint16_t(origin_ + kRowBytes * r));
}

uint32_t TextWindow::show_text_window_row(uint32_t pos, uint16_t offset) {
  for (uint16_t i = 0; i < kLineBufferSize; ++i) mem_.write8(line_seg_, i, ' ');
  bool line_end = false;
  if (pos < count_) {
    for (uint16_t i = 0; i < shift_ && pos < count_; ++i) {
      if (file_byte(pos++) == kCr) {
        line_end = true;
        break;
      }
    }
    uint16_t n = 0;
    if (!line_end) {
      for (; n < kLineBufferSize && pos < count_; ++n) {
        uint8_t c = file_byte(pos++);
        if (c == kCr) break;
        mem_.write8(line_seg_, n, c);
      }
    }
    // The LF of a CR LF line end belongs to the line passed over by the
    // shift as much as to one that was copied.
    if (file_byte(pos) == kLf && (line_end || n == kLineBufferSize || file_byte(pos - 1) == kCr)) ++pos;
  }
  uint8_t colour = s_.variable_low(kTextColourVar);
  for (int i = 0; i < width_; ++i) {
    mem_.write8(out_seg_, uint16_t(offset + 2 * i), mem_.read8(line_seg_, uint16_t(i)));
    mem_.write8(out_seg_, uint16_t(offset + 2 * i + 1), colour);
  }
  return pos;
}

// One key and its effect; false when the command leaves.
bool TextWindow::text_window_key() {
  // A build without the key wait can only show the file once.
  if ((flags_ & kQuickFlag) || !e_.links().wait_key) return false;
  s_.set(L::kKeyTimeout, 0);
  std::optional<platform::KeyCode> k = e_.links().wait_key(e_);
  // Without a time limit the wait always brings a key; should it not, there
  // is nothing left to scroll with.
  if (!k) return false;
  switch (uint8_t(*k >> 8)) {
    case scan::kEsc:
    case scan::kEnter:
      return false;
    case scan::kUp: text_window_line_up(); break;
    case scan::kDown: text_window_line_down(); break;
    case scan::kPgUp: for (int i = 0; i < height_; ++i) text_window_line_up(); break;
    case scan::kPgDn: for (int i = 0; i < height_; ++i) text_window_line_down(); break;
    case scan::kLeft: if (shift_ > 0) --shift_; break;
    // Past the longest line every row is blank; the shift stops at its
    // largest value rather than wrapping back to the first column.
    case scan::kRight: if (shift_ < 0xFFFF) ++shift_; break;
    case scan::kEnd: top_ = last_top_; break;
    default:  // Home and every key without a meaning here
      top_ = 0;
      shift_ = 0;
      break;
  }
  return true;
}

void TextWindow::leave_text_window(bool drawn) {
  if (drawn) {
    bios::set_cursor_shape(e_.machine(), cursor_shape_);
  }
  restore_text_window_cells();
  for (uint16_t block : {file_seg_, line_seg_, saved_seg_}) dos::free(e_.machine(), block);
}

}  // namespace

void cmd_view_file(Engine& engine) {
  TextWindow window(engine);
  if (window.start()) window.run_text_window();
}

}  // namespace interp
