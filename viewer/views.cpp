// The index and chapter views: one control loop with two states, the keys of
// each, the movement of the selection and of the text window, and the quit
// path.

#include <algorithm>

#include "viewer/book_viewer.h"
#include "viewer/print_dialog.h"

namespace viewer {

namespace {
// End in a chapter scrolls a fixed number of lines, not the line count.
constexpr unsigned kEndScrollLines = 1000;
}  // namespace

void BookViewer::run_views() {
  for (;;) {
    if (image_.view_mode() == 1) {
      run_chapter_view();
    } else {
      run_index_view();
    }
  }
}

// --- index view ---

void BookViewer::run_index_view() {
  while (image_.view_mode() != 1) index_pass();
}

void BookViewer::index_pass() {
  draw_index_view();
  KeyCode key = read_key();
  image_.set_redraw_level(0);
  handle_index_key(key);
}

void BookViewer::draw_index_view() {
  if (image_.redraw_level() >= 4) {
    draw_index_screen();
    const uint32_t top = image_.index_top();
    const uint32_t end = std::min<uint32_t>(top + image_.window_rows(), image_.chapter_count());
    uint16_t name = image_.find_chapter_name(uint16_t(top));
    uint16_t cell = uint16_t(cell_at(2, 7) + image_.screen_origin());
    for (uint32_t chapter = top; chapter < end; ++chapter) {
      IndexRowResult row = draw_index_row(uint16_t(chapter), cell, name);
      cell = row.cell;
      name = row.next_name;
    }
  }
  draw_index_bar();
}

void BookViewer::handle_index_key(KeyCode key) {
  switch (uint8_t(key >> 8)) {
    case scan::kEsc:
      confirm_quit();
      break;
    case scan::kEnter:
      open_chapter();
      break;
    case scan::kUp:
      select_previous_chapter();
      break;
    case scan::kDown:
      select_next_chapter();
      break;
    case scan::kPgUp:
      for (unsigned i = image_.window_rows(); i > 0; --i) select_previous_chapter();
      break;
    case scan::kPgDn:
      for (unsigned i = image_.window_rows(); i > 0; --i) select_next_chapter();
      break;
    case scan::kHome:
      image_.set_index_top(0);
      image_.set_index_row(1);
      image_.set_redraw_level(4);
      break;
    case scan::kEnd:
      for (unsigned i = image_.chapter_count(); i > 0; --i) select_next_chapter();
      break;
    case scan::kP:
      if (image_.print_allowed() == 1) run_print_dialog(*this);
      break;
    default:
      break;
  }
}

void BookViewer::select_previous_chapter() {
  if (image_.index_row() > 1) {
    image_.set_index_row(uint16_t(image_.index_row() - 1));
  } else if (image_.index_top() > 0) {
    image_.set_index_top(uint16_t(image_.index_top() - 1));
    image_.set_redraw_level(4);
  }
}

void BookViewer::select_next_chapter() {
  const uint32_t top = image_.index_top();
  const uint32_t row = image_.index_row();
  const uint32_t count = image_.chapter_count();
  const uint32_t rows = image_.window_rows();
  if (top + row >= count) return;  // the last chapter is selected
  if (row < rows) {
    image_.set_index_row(uint16_t(row + 1));
  } else {
    if (count - top > rows) image_.set_index_top(uint16_t(top + 1));
    image_.set_redraw_level(4);
  }
}

// --- chapter view ---

void BookViewer::open_chapter() {
  // Sets the selected chapter up; the control loop then runs the chapter
  // view's passes, so Left and Right reopen without nesting.
  image_.set_view_mode(1);
  image_.set_redraw_level(5);
  ChapterLocation chapter = image_.find_chapter(image_.selected_chapter());
  image_.set_chapter_text(chapter.text);
  image_.set_line_count(chapter.line_count);
  image_.set_top_line(0);
}

void BookViewer::run_chapter_view() {
  while (image_.view_mode() == 1) chapter_pass();
}

void BookViewer::chapter_pass() {
  draw_chapter_view();
  KeyCode key = read_key();
  image_.set_redraw_level(0);
  handle_chapter_key(key);
}

void BookViewer::draw_chapter_view() {
  draw_chapter_header();
  image_.set_redraw_level(0);
  const uint32_t lines = image_.line_count();
  const uint32_t top = image_.top_line();
  const uint32_t rows = image_.window_rows();
  image_.set_more_below(lines > top && lines - top > rows ? 1 : 0);
  uint16_t record = image_.find_line(uint16_t(top));
  uint16_t cell = uint16_t(cell_at(2, 1) + image_.screen_origin());
  for (uint32_t i = std::min(lines, rows); i > 0; --i) {
    TextLineResult row = draw_text_line(record, cell);
    record = row.next_record;
    cell = row.next_row;
  }
  draw_scroll_marks();
}

void BookViewer::handle_chapter_key(KeyCode key) {
  switch (uint8_t(key >> 8)) {
    case scan::kEsc:
      confirm_quit();
      break;
    case scan::kEnter:
      return_to_index();
      break;
    case scan::kUp:
      scroll_line_up();
      break;
    case scan::kDown:
      scroll_line_down();
      break;
    case scan::kPgUp:
      for (unsigned i = image_.window_rows(); i > 0; --i) scroll_line_up();
      break;
    case scan::kPgDn:
      for (unsigned i = image_.window_rows(); i > 0; --i) scroll_line_down();
      break;
    case scan::kHome:
      image_.set_top_line(0);
      image_.set_redraw_level(2);
      break;
    case scan::kEnd:
      for (unsigned i = kEndScrollLines; i > 0; --i) scroll_line_down();
      break;
    case scan::kLeft:
      select_previous_chapter();
      open_chapter();
      break;
    case scan::kRight:
      select_next_chapter();
      open_chapter();
      break;
    case scan::kP:
      if (image_.print_allowed() == 1) run_print_dialog(*this);
      break;
    default:
      break;
  }
}

void BookViewer::scroll_line_up() {
  if (image_.top_line() > 0) {
    image_.set_top_line(uint16_t(image_.top_line() - 1));
    image_.set_redraw_level(2);
  }
}

void BookViewer::scroll_line_down() {
  if (uint32_t(image_.top_line()) + image_.window_rows() < image_.line_count()) {
    image_.set_top_line(uint16_t(image_.top_line() + 1));
    image_.set_redraw_level(2);
  }
}

void BookViewer::return_to_index() {
  image_.set_redraw_level(5);
  image_.set_view_mode(0);
}

// --- quitting ---

void BookViewer::confirm_quit() {
  if (image_.quit_confirm() != 1) exit_viewer();
  write_block(layout::kQuitBoxRows, uint16_t(image_.dialog_anchor() - 0xAE), image_.attribute(9));
  beep();
  KeyCode key = read_key();
  if (uint8_t(key) == 'N') {
    image_.set_redraw_level(5);
    return;
  }
  exit_viewer();
}

}  // namespace viewer
