#pragma once
// The book viewer engine: start-up and exit, key input, the text writers, the
// screen layout and the two views of a book program. Every setting, fixed
// text and state variable lives in the book image in guest memory (see
// BookImage); the engine object holds only what it needs to reach them.
//
// Screen cells are TextScreen byte offsets (row x 160 + column x 2) in the
// display segment chosen at start-up; text positions are image offsets.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/bios/video.h"
#include "platform/machine.h"
#include "viewer/book_image.h"

namespace viewer {

using platform::KeyCode;

using platform::kCellBytes;
using platform::kRowBytes;
constexpr uint16_t cell_at(int row, int column) { return uint16_t(row * kRowBytes + column * kCellBytes); }

// Scan codes the views and dialogs act on.
namespace scan = platform::scan;

// What the markup writers hand back.
struct MarkupResult {
  uint16_t cell;       // the cell after the last one written
  uint16_t next;       // the position in the text after the last byte read
  uint8_t attribute;   // the current attribute at the end
};

struct TextLineResult {
  uint16_t next_record;
  uint16_t next_row;   // the first cell of the next row
};

struct BoxRowResult {
  uint16_t cell;        // the same column one row lower
  uint16_t next_chars;  // the box set's next three characters
};

struct IndexRowResult {
  uint16_t next_chapter;
  uint16_t cell;        // the number cell one row lower
  uint16_t next_name;   // the name after this one
};

class BookViewer {
 public:
  BookViewer(platform::Machine& machine, uint16_t psp);

  platform::Machine& machine() { return machine_; }
  BookImage& image() { return image_; }
  const BookImage& image() const { return image_; }
  uint16_t psp() const { return psp_; }

  // --- start-up, exit and keys ---
  // Start-up, then the views until the reader quits. Returns only when the
  // terminate call came back (nothing of this machine does that).
  void start_viewer();
  // Restores screen and cursor and ends the program through DOS.
  void exit_viewer();
  // The first decimal number of the command tail chooses the first view.
  void read_chapter_argument();
  // Display segment, page and attribute set, from the BIOS video mode.
  void find_display();
  void save_screen();
  void restore_screen();
  // Whether the screen save buffer lies in guest memory at save_segment.
  bool screen_saved_in_guest_memory() const { return saved_in_guest_; }

  KeyCode wait_key_idle();
  KeyCode read_key();
  static uint8_t to_upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c & ~0x20) : c; }

  // --- writers ---
  void put_cell(uint16_t cell, uint8_t character, uint8_t attribute);
  void put_character(uint16_t cell, uint8_t character);
  void put_attribute(uint16_t cell, uint8_t attribute);
  MarkupResult write_markup_limited(uint16_t text, uint16_t cell, uint8_t attribute,
                                    uint16_t max_cells);
  MarkupResult write_markup(uint16_t text, uint16_t cell, uint8_t attribute);
  MarkupResult write_right_aligned(uint16_t text, uint16_t cell, uint8_t attribute);
  MarkupResult write_block(uint16_t block, uint16_t cell, uint8_t attribute);
  TextLineResult draw_text_line(uint16_t record, uint16_t cell);
  static std::optional<uint8_t> hex_digit_value(uint8_t c);
  uint16_t write_number(uint16_t value, uint16_t cell);
  void beep();
  // Bytes of a string up to its 00.
  uint16_t string_length(uint16_t text) const;

  // --- layout ---
  BoxRowResult draw_box_row(uint16_t chars, uint16_t cell, uint8_t fill_count, uint8_t attribute);
  void draw_box(uint16_t chars, uint16_t cell, uint8_t inner_width, uint8_t height,
                uint8_t attribute);
  void draw_screen_frame(uint8_t attribute);
  void draw_index_screen();
  IndexRowResult draw_index_row(uint16_t chapter, uint16_t number_cell, uint16_t name);
  void draw_index_bar();
  void draw_chapter_header();
  void draw_chapter_status();
  void draw_scroll_marks();
  void draw_title(uint16_t cell, uint8_t attribute);

  // --- views ---
  // The control loop of the two views: runs passes of the view that
  // view_mode names until the program ends.
  void run_views();
  void run_index_view();
  // One pass: draw at the current redraw level, read a key, handle it.
  void index_pass();
  // What a pass draws before it reads its key.
  void draw_index_view();
  void handle_index_key(KeyCode key);
  void select_previous_chapter();
  void select_next_chapter();
  void open_chapter();
  void run_chapter_view();
  void chapter_pass();
  void draw_chapter_view();
  void handle_chapter_key(KeyCode key);
  void scroll_line_up();
  void scroll_line_down();
  void return_to_index();
  void confirm_quit();
  // The keys' actions that are more than one of the above.
  void index_page_up();
  void index_page_down();
  void index_home();
  void index_end();
  void chapter_page_up();
  void chapter_page_down();
  void chapter_home();
  void chapter_end();
  void open_previous_chapter();
  void open_next_chapter();
  void print_if_allowed();

 private:
  // write_markup_limited, adding the bytes it reads to a budget of the caller.
  MarkupResult write_markup_counted(uint16_t text, uint16_t cell, uint8_t attribute,
                                    uint16_t max_cells, uint32_t& read);

  platform::Machine& machine_;
  platform::Memory& memory_;
  uint16_t psp_;
  BookImage image_;
  // The screen's copy when the memory above the program's segment is not the
  // program's own.
  std::vector<uint8_t> private_save_;
  bool saved_in_guest_ = false;
  // Where the ChapterStatus last began in the top edge, while the frame
  // has not been drawn again since.
  std::optional<uint16_t> status_start_;
};

// Thrown when the terminate call returned, to leave the views; the program
// then ends as one whose engine returned.
struct ViewerEnded {};

}  // namespace viewer
