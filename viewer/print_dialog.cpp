#include "viewer/print_dialog.h"

#include "viewer/book_viewer.h"
#include "viewer/print_out.h"

namespace viewer {

namespace {

// Places of the dialog, in bytes of display memory from dialog_anchor
// (row 13, column 39).
constexpr int kMarginAreaFromAnchor = -0x298;  // row 9, column 27
constexpr int kBoxFromAnchor = -0x1F4;         // row 10, column 29
constexpr int kRowsFromAnchor = -0x1F2;        // row 10, column 30
constexpr int kRangeFromAnchor = -0x134;       // row 11, columns 45 to 48
constexpr int kPortFromAnchor = -0x94;         // row 12, columns 45 to 48
constexpr int kFormFeedsFromAnchor = 0x0E;     // row 13, columns 46 to 48
constexpr int kMarginFromAnchor = 0xB2;        // row 14, last digit in column 48

// The margin area is black on black: its blanks frame the box in black two
// columns wide at the sides and one row above and below.
constexpr uint8_t kMarginAreaWidth = 24;
constexpr uint8_t kMarginAreaHeight = 5;
constexpr uint8_t kMarginAreaAttribute = 0x00;
constexpr uint8_t kBoxWidth = 20;
constexpr uint8_t kBoxHeight = 3;
constexpr unsigned kBoxEntry = 2;
constexpr unsigned kValueEntry = 3;

// Slices of the value text "this allLPT1LPT2COM1COM2 noyes".
constexpr uint16_t kRangeThis = 0;
constexpr uint16_t kRangeAll = 4;
constexpr uint16_t kPortNames = 8;
constexpr uint16_t kFormFeedsNo = 24;
constexpr uint16_t kFormFeedsYes = 27;

uint16_t from_anchor(const BookImage& image, int delta) {
  return uint16_t(image.dialog_anchor() + delta);
}

// The values, in entry 3; the range value leaves the attribute for the
// port and form-feed values after it.
void draw_print_values(BookViewer& v) {
  BookImage& image = v.image();
  const uint16_t text = layout::kPrintValueText;
  MarkupResult r = v.write_markup_limited(
      uint16_t(text + (image.print_range() == 0 ? kRangeThis : kRangeAll)),
      from_anchor(image, kRangeFromAnchor), image.attribute(kValueEntry), 4);
  r = v.write_markup_limited(uint16_t(text + kPortNames + 4 * image.print_port()),
                             from_anchor(image, kPortFromAnchor), r.attribute, 4);
  v.write_markup_limited(
      uint16_t(text + (image.form_feeds() == 1 ? kFormFeedsYes : kFormFeedsNo)),
      from_anchor(image, kFormFeedsFromAnchor), r.attribute, 3);
  // Characters only: the digits take the entry-3 blanks that row 14 ends with.
  v.write_number(image.left_margin(), from_anchor(image, kMarginFromAnchor));
}

void draw_print_dialog(BookViewer& v) {
  BookImage& image = v.image();
  image.set_redraw_level(layout::kRedrawScreen);
  image.set_print_aborted(0);
  v.draw_box(layout::kBoxCharacters.offset, from_anchor(image, kMarginAreaFromAnchor), kMarginAreaWidth,
             kMarginAreaHeight, kMarginAreaAttribute);
  v.draw_box(layout::kBoxCharacters.offset, from_anchor(image, kBoxFromAnchor), kBoxWidth, kBoxHeight,
             image.attribute(kBoxEntry));
  v.write_block(layout::kPrintDialogRows, from_anchor(image, kRowsFromAnchor),
                image.attribute(kBoxEntry));
  draw_print_values(v);
}

}  // namespace

void run_print_dialog(BookViewer& v) {
  BookImage& image = v.image();
  draw_print_dialog(v);
  for (;;) {
    // Only the scan code counts: c, C, Ctrl-C and Alt-C all act as C.
    switch (uint8_t(v.read_key() >> 8)) {
      case scan::kEsc:
        return;
      case scan::kC:
        image.set_print_range(uint8_t((image.print_range() + 1) & 1));
        v.beep();
        draw_print_values(v);
        break;
      case scan::kP:
        image.set_print_port(uint16_t((image.print_port() + 1) & 3));
        v.beep();
        draw_print_values(v);
        break;
      case scan::kF:
        image.set_form_feeds(uint8_t((image.form_feeds() + 1) & 1));
        v.beep();
        draw_print_values(v);
        break;
      case scan::kKeypadPlus:
      case scan::kEquals:
        image.set_left_margin(uint16_t(image.left_margin() + 1));
        v.beep();
        // The whole dialog, so that a number of another length leaves no
        // stray digit.
        draw_print_dialog(v);
        break;
      case scan::kKeypadMinus:
      case scan::kMinus:
        if (image.left_margin() > 0) image.set_left_margin(uint16_t(image.left_margin() - 1));
        v.beep();
        draw_print_dialog(v);
        break;
      case scan::kEnter:
        PrintOut(v).print_selection();
        return;
      default:
        break;
    }
  }
}

}  // namespace viewer
