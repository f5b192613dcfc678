// The fixed layout of the views: frames and boxes, the index screen with its
// rows and bar, the chapter header with its status, and the scroll marks.

#include "viewer/book_viewer.h"

namespace viewer {

namespace {
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kSide = 0xB3;      // a frame side where no scroll mark shows
constexpr uint8_t kUpMark = 0x1E;
constexpr uint8_t kDownMark = 0x1F;
constexpr int kLastTextColumn = 78;  // the cell left of the top-right corner

int column_of(uint16_t cell) { return (cell % kRowBytes) / kCellBytes; }
}  // namespace

BoxRowResult BookViewer::draw_box_row(uint16_t chars, uint16_t cell, uint8_t fill_count,
                                      uint8_t attribute) {
  uint16_t at = cell;
  put_cell(at, image_.byte(chars), attribute);
  at = uint16_t(at + kCellBytes);
  uint8_t fill = image_.byte(uint16_t(chars + 1));
  for (unsigned i = 0; i < fill_count; ++i) {
    put_cell(at, fill, attribute);
    at = uint16_t(at + kCellBytes);
  }
  put_cell(at, image_.byte(uint16_t(chars + 2)), attribute);
  return {uint16_t(cell + kRowBytes), uint16_t(chars + 3)};
}

void BookViewer::draw_box(uint16_t chars, uint16_t cell, uint8_t inner_width, uint8_t height,
                          uint8_t attribute) {
  BoxRowResult top = draw_box_row(chars, cell, inner_width, attribute);
  BoxRowResult side = top;
  for (unsigned i = 0; i <= height; ++i) side = draw_box_row(top.next_chars, side.cell, inner_width, attribute);
  draw_box_row(side.next_chars, side.cell, inner_width, attribute);
}

void BookViewer::draw_screen_frame(uint8_t attribute) {
  draw_box(layout::kBoxCharacters.offset, image_.screen_origin(), uint8_t(image_.text_width()),
           uint8_t(image_.frame_rows()), attribute);
}

void BookViewer::draw_title(uint16_t cell, uint8_t attribute) {
  // A title too long for the top edge is cut at the cell left of the
  // top-right corner, so the frame stays closed.
  int column = column_of(cell);
  uint16_t room = column <= kLastTextColumn ? uint16_t(kLastTextColumn + 1 - column) : 0;
  write_markup_limited(layout::kBookTitle, cell, attribute, room);
}

void BookViewer::draw_index_screen() {
  const uint16_t origin = image_.screen_origin();
  draw_screen_frame(image_.attribute(2));
  draw_title(image_.title_position(), image_.attribute(2));
  uint16_t heading = uint16_t(cell_at(1, 2) + origin);
  if (!(image_.display_options() & layout::kHideChapterNumbers)) {
    heading = write_markup(layout::kChapterLabel, heading, image_.attribute(2)).cell;
  }
  write_markup(layout::kSubjectLabel, heading, image_.attribute(2));
  write_markup(layout::kIndexHelp, image_.help_position(layout::kIndexHelpPosition),
               image_.attribute(2));
}

IndexRowResult BookViewer::draw_index_row(uint16_t chapter, uint16_t number_cell, uint16_t name) {
  const uint8_t attribute = image_.attribute(3);
  // The row is cleared from column 3 on: four cells left of the number's
  // last digit at column 7.
  uint16_t at = uint16_t(number_cell - 4 * kCellBytes);
  for (unsigned i = 0; i < image_.row_clear_width(); ++i) {
    put_cell(at, kBlank, attribute);
    at = uint16_t(at + kCellBytes);
  }
  uint16_t name_cell;
  if (image_.display_options() & layout::kHideChapterNumbers) {
    name_cell = uint16_t(number_cell - 2 * kCellBytes);
  } else {
    write_number(uint16_t(chapter + 1), number_cell);
    name_cell = uint16_t(number_cell + 2 * kCellBytes);
  }
  // Names are shown byte for byte, their 00 as one blank cell, and never
  // past column 78.
  int column = column_of(name_cell);
  unsigned room = column <= kLastTextColumn ? unsigned(kLastTextColumn + 1 - column) : 0;
  uint16_t from = name;
  for (unsigned i = 0; i < room; ++i) {
    uint8_t b = image_.byte(from);
    from = uint16_t(from + 1);
    put_cell(name_cell, b == 0 ? kBlank : b, attribute);
    name_cell = uint16_t(name_cell + kCellBytes);
    if (b == 0) break;
  }
  return {uint16_t(chapter + 1), uint16_t(number_cell + kRowBytes), image_.skip_strings(name, 1)};
}

void BookViewer::draw_index_bar() {
  const uint16_t origin = image_.screen_origin();
  const uint16_t rows = image_.window_rows();
  const uint16_t width = image_.bar_width();
  const uint16_t selected = image_.index_row();
  for (uint32_t row = 1; row <= rows; ++row) {
    uint8_t attribute = image_.attribute(row == selected ? 4 : 3);
    uint16_t cell = uint16_t(cell_at(int(row) + 1, 4) + origin);
    for (unsigned i = 0; i < width; ++i) {
      put_attribute(cell, attribute);
      cell = uint16_t(cell + kCellBytes);
    }
  }
}

void BookViewer::draw_chapter_header() {
  if (image_.redraw_level() > layout::kRedrawText) {
    const uint16_t origin = image_.screen_origin();
    draw_screen_frame(image_.attribute(0));
    draw_title(uint16_t(cell_at(0, 2) + origin), image_.attribute(0));
    bool long_help = image_.line_count() > image_.window_rows();
    uint16_t help = long_help ? layout::kChapterHelpLong : layout::kChapterHelpShort;
    platform::Field<uint16_t> where =
        long_help ? layout::kChapterHelpLongPosition : layout::kChapterHelpShortPosition;
    write_markup(help, image_.help_position(where), image_.attribute(0));
    // The frame's top edge is whole again: no old status is left in it.
    status_start_.reset();
  }
  draw_chapter_status();
}

void BookViewer::draw_chapter_status() {
  // Built from the right, so that it always ends next to the top-right
  // corner; when it gets shorter its leading C4h covers where it began, and
  // the edge is drawn again over any cells further left that the longer
  // status held (Home from line 100 takes two digits away).
  const uint16_t origin = image_.screen_origin();
  const uint8_t options = image_.display_options();
  const uint8_t attribute = image_.attribute(0);
  bool line_part = !(options & layout::kHideLineNumber) && image_.line_count() > image_.window_rows();
  bool chapter_part = !(options & layout::kHideChapterNumbers);
  // With both parts hidden the status is empty, its closing blank too.
  if (!line_part && !chapter_part) return;
  uint16_t first = uint16_t(cell_at(0, kLastTextColumn) + origin);
  put_character(first, kBlank);
  uint16_t cell = uint16_t(cell_at(0, kLastTextColumn - 1) + origin);
  if (line_part) {
    cell = write_number(uint16_t(image_.top_line() + 1), cell);
    write_right_aligned(layout::kLineLabel, cell, attribute);
    first = uint16_t(cell - (string_length(layout::kLineLabel) - 1) * kCellBytes);
    cell = uint16_t(cell - string_length(layout::kLineLabel) * kCellBytes);
  }
  if (chapter_part) {
    cell = write_number(uint16_t(image_.index_top() + image_.index_row()), cell);
    write_right_aligned(layout::kStatusLabel, cell, attribute);
    first = uint16_t(cell - (string_length(layout::kStatusLabel) - 1) * kCellBytes);
  }
  if (status_start_ && *status_start_ < first && first - *status_start_ < kRowBytes) {
    const uint8_t edge = image_.box_character(1);
    for (uint16_t at = *status_start_; at < first; at = uint16_t(at + kCellBytes)) put_cell(at, edge, attribute);
  }
  status_start_ = first;
}

void BookViewer::draw_scroll_marks() {
  const bool up = image_.top_line() > 0;
  const bool down = image_.more_below() == 1;
  for (unsigned i = 0; i < 4; ++i) {
    bool mark = i < 2 ? up : down;
    uint8_t character = mark ? (i < 2 ? kUpMark : kDownMark) : kSide;
    put_cell(image_.scroll_mark_cell(i), character, image_.attribute(mark ? 1 : 0));
  }
}

}  // namespace viewer
