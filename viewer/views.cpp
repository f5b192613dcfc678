// The index and chapter views: one control loop with two states, the keys of
// each, the movement of the selection and of the text window, and the quit
// path.

#include <algorithm>

#include "viewer/book_viewer.h"
#include "viewer/print_dialog.h"

namespace viewer {

namespace L = layout;

namespace {

// End in a chapter scrolls a fixed number of lines, not the line count.
constexpr unsigned kEndScrollLines = 1000;

// What each view does with a key, by scan code; other keys do nothing.
struct KeyAction {
  // The high byte of a KeyCode; the low byte holds the character, which these tables ignore.
  uint8_t scan_code;
  void (BookViewer::*action)();
};

constexpr KeyAction kIndexKeys[] = {
    {scan::kEsc, &BookViewer::confirm_quit},
    {scan::kEnter, &BookViewer::open_chapter},
    {scan::kUp, &BookViewer::select_previous_chapter},
    {scan::kDown, &BookViewer::select_next_chapter},
    {scan::kPgUp, &BookViewer::index_page_up},
    {scan::kPgDn, &BookViewer::index_page_down},
    {scan::kHome, &BookViewer::index_home},
    {scan::kEnd, &BookViewer::index_end},
    {scan::kP, &BookViewer::print_if_allowed},
};

constexpr KeyAction kChapterKeys[] = {
    {scan::kEsc, &BookViewer::confirm_quit},
    {scan::kEnter, &BookViewer::return_to_index},
    {scan::kUp, &BookViewer::scroll_line_up},
    {scan::kDown, &BookViewer::scroll_line_down},
    {scan::kPgUp, &BookViewer::chapter_page_up},
    {scan::kPgDn, &BookViewer::chapter_page_down},
    {scan::kHome, &BookViewer::chapter_home},
    {scan::kEnd, &BookViewer::chapter_end},
    {scan::kLeft, &BookViewer::open_previous_chapter},
    {scan::kRight, &BookViewer::open_next_chapter},
    {scan::kP, &BookViewer::print_if_allowed},
};

// Only the scan code counts, so a key acts the same with any character.
template <size_t N>
void act_on(BookViewer& viewer, const KeyAction (&table)[N], KeyCode key) {
  // The first entry that matches wins. A key missing from the table changes nothing, so the next
  // pass draws at the kRedrawMoved level.
  for (const KeyAction& k : table) {
    if (k.scan_code == uint8_t(key >> 8)) {
      (viewer.*k.action)();
      return;
    }
  }
}

}  // namespace

// The dialog itself raises the redraw level to the whole screen, so the pass after it wipes the
// boxes away.
void BookViewer::print_if_allowed() {
  if (image_.print_allowed() == 1) run_print_dialog(*this);
}

// Has no way out of its own: each view loop returns when an action changes view_mode, and the
// program ends by the ViewerEnded that exit_viewer throws through these loops.
void BookViewer::run_views() {
  for (;;) {
    if (image_.view_mode() == L::kChapterView) {
      run_chapter_view();
    } else {
      run_index_view();
    }
  }
}

// --- index view ---

void BookViewer::run_index_view() {
  while (image_.view_mode() != L::kChapterView) index_pass();
}

void BookViewer::index_pass() {
  draw_index_view();
  KeyCode key = read_key();
  // Must sit between drawing and the action: the level is lowered once the screen is up to date,
  // and the action may then raise it for the next pass. Lowered after the action, it would lose
  // that request.
  image_.set_redraw_level(L::kRedrawMoved);
  handle_index_key(key);
}

void BookViewer::draw_index_view() {
  if (image_.redraw_level() >= L::kRedrawIndex) {
    draw_index_screen();
    const uint32_t top = image_.index_top();
    // Worked out in 32 bits so that the sum cannot wrap. With 12 chapters, top 5 and 10 rows,
    // chapters 5 to 11 are drawn.
    const uint32_t end = std::min<uint32_t>(top + image_.window_rows(), image_.chapter_count());
    // Looked up once; each drawn row then hands on the position of the next name.
    uint16_t name = image_.find_chapter_name(uint16_t(top));
    uint16_t cell = uint16_t(cell_at(2, 7) + image_.screen_origin());
    for (uint32_t chapter = top; chapter < end; ++chapter) {
      IndexRowResult row = draw_index_row(uint16_t(chapter), cell, name);
      cell = row.cell;
      name = row.next_name;
    }
  }
  // Drawn on every pass, since a move inside the window changes index_row without asking for the
  // list again.
  draw_index_bar();
}

void BookViewer::handle_index_key(KeyCode key) { act_on(*this, kIndexKeys, key); }

// Single steps, so the bar climbs before the list scrolls: with 10 rows, top 20 and row 4, three
// steps reach row 1 and seven bring top to 13.
void BookViewer::index_page_up() {
  for (unsigned i = image_.window_rows(); i > 0; --i) select_previous_chapter();
}

void BookViewer::index_page_down() {
  for (unsigned i = image_.window_rows(); i > 0; --i) select_next_chapter();
}

// index_top counts chapters from 0, index_row counts rows from 1.
void BookViewer::index_home() {
  image_.set_index_top(0);
  image_.set_index_row(1);
  image_.set_redraw_level(L::kRedrawIndex);
}

// As many steps as there are chapters reach the last one from anywhere; the surplus steps do
// nothing.
void BookViewer::index_end() {
  for (unsigned i = image_.chapter_count(); i > 0; --i) select_next_chapter();
}

void BookViewer::select_previous_chapter() {
  if (image_.index_row() > 1) {
    image_.set_index_row(uint16_t(image_.index_row() - 1));
  } else if (image_.index_top() > 0) {
    image_.set_index_top(uint16_t(image_.index_top() - 1));
    image_.set_redraw_level(L::kRedrawIndex);
  }
}

void BookViewer::select_next_chapter() {
  const uint32_t top = image_.index_top();
  const uint32_t row = image_.index_row();
  const uint32_t count = image_.chapter_count();
  const uint32_t rows = image_.window_rows();
  // Tested before the row, because a start-up chapter number can leave fewer chapters than rows in
  // the window: with top 11 of 12 chapters, row 1 is already the last.
  if (top + row >= count) return;  // the last chapter is selected
  if (row < rows) {
    image_.set_index_row(uint16_t(row + 1));
  } else {
    if (count - top > rows) image_.set_index_top(uint16_t(top + 1));
    image_.set_redraw_level(L::kRedrawIndex);
  }
}

// --- chapter view ---

void BookViewer::open_chapter() {
  // Sets the selected chapter up; the control loop then runs the chapter
  // view's passes, so Left and Right reopen without nesting.
  image_.set_view_mode(L::kChapterView);
  image_.set_redraw_level(L::kRedrawScreen);
  ChapterLocation chapter = image_.find_chapter(image_.selected_chapter());
  image_.set_chapter_text(chapter.text);
  image_.set_line_count(chapter.line_count);
  image_.set_top_line(0);
}

// Left and Right keep view_mode, so they stay in this loop; return_to_index ends it.
void BookViewer::run_chapter_view() {
  while (image_.view_mode() == L::kChapterView) chapter_pass();
}

void BookViewer::chapter_pass() {
  draw_chapter_view();
  KeyCode key = read_key();
  image_.set_redraw_level(L::kRedrawMoved);
  handle_chapter_key(key);
}

void BookViewer::draw_chapter_view() {
  draw_chapter_header();
  image_.set_redraw_level(L::kRedrawMoved);
  const uint32_t lines = image_.line_count();
  const uint32_t top = image_.top_line();
  const uint32_t rows = image_.window_rows();
  // The first test keeps the unsigned difference from wrapping. For 30 lines and 20 rows, top 9
  // gives 1 and top 10 gives 0.
  image_.set_more_below(lines > top && lines - top > rows ? 1 : 0);
  uint16_t record = image_.find_line(uint16_t(top));
  uint16_t cell = uint16_t(cell_at(2, 1) + image_.screen_origin());
  // Needs no allowance for top: scrolling stops while a full window remains, and a chapter shorter
  // than the window keeps top at 0.
  for (uint32_t i = std::min(lines, rows); i > 0; --i) {
    TextLineResult row = draw_text_line(record, cell);
    record = row.next_record;
    cell = row.next_row;
  }
  draw_scroll_marks();
}

void BookViewer::handle_chapter_key(KeyCode key) { act_on(*this, kChapterKeys, key); }

void BookViewer::chapter_page_up() {
  for (unsigned i = image_.window_rows(); i > 0; --i) scroll_line_up();
}

void BookViewer::chapter_page_down() {
  for (unsigned i = image_.window_rows(); i > 0; --i) scroll_line_down();
}

void BookViewer::chapter_home() {
  image_.set_top_line(0);
  image_.set_redraw_level(L::kRedrawText);
}

void BookViewer::chapter_end() {
  for (unsigned i = kEndScrollLines; i > 0; --i) scroll_line_down();
}

// Moves the index selection too, so the index later shows the bar on this chapter. At the first
// chapter the selection stays and the same chapter reopens at its top.
void BookViewer::open_previous_chapter() {
  select_previous_chapter();
  open_chapter();
}

void BookViewer::open_next_chapter() {
  select_next_chapter();
  open_chapter();
}

void BookViewer::scroll_line_up() {
  if (image_.top_line() > 0) {
    image_.set_top_line(uint16_t(image_.top_line() - 1));
    image_.set_redraw_level(L::kRedrawText);
  }
}

void BookViewer::scroll_line_down() {
  if (uint32_t(image_.top_line()) + image_.window_rows() < image_.line_count()) {
    image_.set_top_line(uint16_t(image_.top_line() + 1));
    image_.set_redraw_level(L::kRedrawText);
  }
}

void BookViewer::return_to_index() {
  image_.set_redraw_level(L::kRedrawScreen);
  image_.set_view_mode(L::kIndexView);
}

// --- quitting ---

void BookViewer::confirm_quit() {
  // exit_viewer throws, so the box is never drawn when no confirmation is wanted.
  if (image_.quit_confirm() != 1) exit_viewer();
  write_block(L::kQuitBoxRows, uint16_t(image_.dialog_anchor() - 0xAE), image_.attribute(9));
  beep();
  KeyCode key = read_key();
  // Tests the character, not the scan code; read_key has made it upper case, so n counts too.
  // Every other key quits, Esc included.
  if (uint8_t(key) == 'N') {
    image_.set_redraw_level(L::kRedrawScreen);
    return;
  }
  exit_viewer();
}

}  // namespace viewer
