// The text writers: markup strings, blocks, numbers, text lines and the bell.
// They store cells straight into display memory; none moves the cursor.

#include "viewer/book_viewer.h"
#include "platform/bios/bios_calls.h"

namespace viewer {

namespace {
// No string in a segment can be longer than the segment: every scan of a
// string whose 00 a patched image may have removed stops here.
constexpr uint32_t kSegmentBytes = 0x10000;
constexpr uint8_t kBlank = 0x20;
// A markup text fills one screen row at the most.
constexpr uint16_t kMarkupCells = platform::kScreenColumns;
}  // namespace

void BookViewer::put_cell(uint16_t cell, uint8_t character, uint8_t attribute) {
  uint16_t segment = image_.display_segment();
  memory_.write8(segment, cell, character);
  memory_.write8(segment, uint16_t(cell + 1), attribute);
}

void BookViewer::put_character(uint16_t cell, uint8_t character) {
  memory_.write8(image_.display_segment(), cell, character);
}

void BookViewer::put_attribute(uint16_t cell, uint8_t attribute) {
  memory_.write8(image_.display_segment(), uint16_t(cell + 1), attribute);
}

uint16_t BookViewer::string_length(uint16_t text) const {
  uint32_t n = 0;
  while (n < kSegmentBytes - 1 && image_.byte(uint16_t(text + n)) != 0) ++n;
  return uint16_t(n);
}

MarkupResult BookViewer::write_markup_limited(uint16_t text, uint16_t cell, uint8_t attribute,
                                              uint16_t max_cells) {
  uint32_t read = 0;
  return write_markup_counted(text, cell, attribute, max_cells, read);
}

MarkupResult BookViewer::write_markup_counted(uint16_t text, uint16_t cell, uint8_t attribute,
                                              uint16_t max_cells, uint32_t& read) {
  uint16_t at = text;
  uint32_t cells_left = max_cells;
  for (; cells_left > 0 && read < kSegmentBytes; ++read) {
    uint8_t b = image_.byte(at);
    at = uint16_t(at + 1);
    if (b == 0) break;
    if (b == layout::kAttributeEscape) {
      uint8_t x = image_.byte(at);
      at = uint16_t(at + 1);
      uint8_t u = to_upper(x);
      if (u == 'B') {
        attribute |= 0x08;
        continue;
      }
      if (u == 'F') {
        attribute |= 0x80;
        continue;
      }
      if (x >= '0' && x <= '9') {
        attribute = image_.attribute(x - '0');
        continue;
      }
      if (x == 0) break;
      b = x;  // any other byte after "#" shows as itself
    }
    put_cell(cell, b, attribute);
    cell = uint16_t(cell + kCellBytes);
    --cells_left;
  }
  return {cell, at, attribute};
}

MarkupResult BookViewer::write_markup(uint16_t text, uint16_t cell, uint8_t attribute) {
  return write_markup_limited(text, cell, attribute, kMarkupCells);
}

MarkupResult BookViewer::write_right_aligned(uint16_t text, uint16_t cell, uint8_t attribute) {
  uint16_t n = string_length(text);
  uint16_t start = uint16_t(cell - (n - 1) * kCellBytes);
  return write_markup(text, start, attribute);
}

MarkupResult BookViewer::write_block(uint16_t block, uint16_t cell, uint8_t attribute) {
  // One budget for all rows: a block without its ending empty string still
  // ends within one pass over the segment.
  uint32_t read = 0;
  MarkupResult r = write_markup_counted(block, cell, attribute, kMarkupCells, read);
  while (read < kSegmentBytes && image_.byte(r.next) != 0) {
    cell = uint16_t(cell + kRowBytes);
    r = write_markup_counted(r.next, cell, r.attribute, kMarkupCells, read);
  }
  return r;
}

namespace {

// One text line of a chapter: the record's bytes drawn into one row of the
// text window until the record ends or the row is full.
class TextLineWriter {
 public:
  TextLineWriter(BookViewer& viewer, uint16_t record, uint16_t cell)
      : viewer_(viewer),
        image_(viewer.image()),
        attribute_(image_.attribute(1)),
        cells_left_(image_.text_width()),
        at_(record),
        out_(cell) {}

  // The record's 00 read (or the segment's end) with cells to spare: true
  // when the record ended.
  bool write_content() {
    while (cells_left_ > 0 && read_ < kSegmentBytes) {
      uint8_t b = next_byte();
      if (b == 0) return true;
      if (b >= layout::kIndentFirst && b <= layout::kIndentLast) {
        blanks(b - layout::kIndentCount);
      } else if (b == layout::kIndentCount) {
        counted_indent();
      } else if (b == layout::kAttributeEscape) {
        attribute_escape();
      } else if (b == layout::kColourEscape) {
        colour_escape(b);
      } else {
        put(b);
      }
    }
    return false;
  }

  // The fill takes the colour of the line's last escape.
  void fill_row() { blanks(cells_left_); }

  // The row is full: the rest of the record is passed over unseen.
  void pass_over_rest() {
    for (; read_ < kSegmentBytes; ++read_) {
      uint8_t b = image_.byte(at_);
      at_ = uint16_t(at_ + 1);
      if (b == 0) break;
    }
  }

  uint16_t next_record() const { return at_; }

 private:
  uint8_t next_byte() {
    uint8_t b = image_.byte(at_);
    at_ = uint16_t(at_ + 1);
    ++read_;
    return b;
  }

  void put(uint8_t c) {
    viewer_.put_cell(out_, c, attribute_);
    out_ = uint16_t(out_ + kCellBytes);
    --cells_left_;
  }

  void blanks(uint32_t n) {
    while (n-- > 0 && cells_left_ > 0) put(kBlank);
  }

  void counted_indent() {
    uint8_t c = image_.byte(at_);
    if (c == 0) return;  // the 00 ends the record; the E0h writes nothing
    at_ = uint16_t(at_ + 1);
    blanks(uint8_t(c - layout::kIndentCountBase));
  }

  void attribute_escape() {
    uint8_t x = image_.byte(at_);
    if (x == 0) return;  // as above: the "#" writes nothing
    at_ = uint16_t(at_ + 1);
    uint8_t u = BookViewer::to_upper(x);
    if (u == 'B') {
      attribute_ |= 0x08;
    } else if (u == 'F') {
      attribute_ |= 0x80;
    } else if (x >= '0' && x <= '9') {
      attribute_ = image_.attribute(x - '0');
    } else {
      put(x);
    }
  }

  void colour_escape(uint8_t b) {
    auto first = BookViewer::hex_digit_value(image_.byte(at_));
    auto second = first ? BookViewer::hex_digit_value(image_.byte(uint16_t(at_ + 1))) : std::nullopt;
    if (first && second) {
      attribute_ = uint8_t(*second * 16 + *first);
      at_ = uint16_t(at_ + 2);
    } else {
      put(b);  // a plain "~"; what follows is read again as content
    }
  }

  BookViewer& viewer_;
  BookImage& image_;
  uint8_t attribute_;
  uint32_t cells_left_;
  uint16_t at_;
  uint16_t out_;
  uint32_t read_ = 0;  // bytes of the record read, held to one segment
};

}  // namespace

TextLineResult BookViewer::draw_text_line(uint16_t record, uint16_t cell) {
  TextLineWriter line(*this, record, cell);
  if (line.write_content()) {
    line.fill_row();
  } else {
    line.pass_over_rest();
  }
  return {line.next_record(), uint16_t(cell + kRowBytes)};
}

std::optional<uint8_t> BookViewer::hex_digit_value(uint8_t c) {
  uint8_t u = to_upper(c);
  if (u >= '0' && u <= '9') return uint8_t(u - '0');
  if (u >= 'A' && u <= 'F') return uint8_t(u - 'A' + 10);
  return std::nullopt;
}

uint16_t BookViewer::write_number(uint16_t value, uint16_t cell) {
  do {
    put_character(cell, uint8_t('0' + value % 10));
    cell = uint16_t(cell - kCellBytes);
    value = uint16_t(value / 10);
  } while (value != 0);
  return cell;
}

void BookViewer::beep() {
  platform::bios::teletype(machine_, 0x07, image_.display_page());
}

}  // namespace viewer
