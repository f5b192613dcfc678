#include "viewer/print_out.h"

#include "platform/registers.h"
#include "viewer/book_viewer.h"
#include "platform/bios/bios_calls.h"

namespace viewer {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kRuleCharacter = '=';
// Control bytes never reach the paper: a printer would act on them.
constexpr uint8_t kControlStandIn = '_';
constexpr uint8_t kPrintingBoxAttributeEntry = 4;
constexpr uint8_t kPrintErrorAttribute = 0x4F;
// The small boxes sit 0AEh bytes before the anchor: rows 12 to 14, column 32.
constexpr uint16_t kSmallBoxFromAnchor = 0x0AE;
constexpr uint8_t kParallelTries = 3;
constexpr uint8_t kParallelFailed = 0x09;   // time-out or I/O error
constexpr uint8_t kSerialTimeOut = 0x80;
// A record whose 00 a patched image lost still ends within the segment.
constexpr uint32_t kSegmentBytes = 0x10000;

}  // namespace

PrintOut::PrintOut(BookViewer& viewer) : viewer_(viewer), image_(viewer.image()) {}

void PrintOut::print_selection() {
  image_.set_redraw_level(layout::kRedrawScreen);
  if (image_.print_range() == 1) {
    uint16_t count = image_.chapter_count();
    for (uint16_t chapter = 0; chapter < count; ++chapter) {
      print_chapter(chapter);
      if (image_.print_aborted() == 1) break;
    }
  } else {
    print_chapter(image_.selected_chapter());
  }
  // The print-out is complete: the host's file or command gets all of it now.
  viewer_.machine().ports().flush();
}

void PrintOut::print_chapter(uint16_t chapter) {
  image_.set_page_line_count(0);
  print_rule();
  print_heading(chapter);
  print_newline();
  print_rule();
  // The empty line under the header has no margin.
  print_newline();

  // The print-out's own counters: the open chapter's chapter_text and
  // line_count stay as the view left them.
  ChapterLocation location = image_.find_chapter(chapter);
  uint16_t record = location.text;
  for (uint16_t line = 0; line < location.line_count; ++line) {
    print_margin();
    record = print_text_line(record);
    print_newline();
    if (image_.page_line_count() >= image_.page_lines()) {
      send_print_byte(kFormFeed);
      image_.set_page_line_count(0);
    }
  }
  if (image_.form_feeds() == 1) send_print_byte(kFormFeed);
}

void PrintOut::print_heading(uint16_t chapter) {
  print_margin();
  // No blank between the title and the label: the title's last character
  // meets "Chapter " directly.
  print_text_line(layout::kBookTitle);
  print_text_line(layout::kChapterLabel);
  uint16_t number = uint16_t(chapter + 1);
  char digits[5];
  int n = 0;
  do {
    digits[n++] = char('0' + number % 10);
    number = uint16_t(number / 10);
  } while (number != 0);
  while (n > 0) send_print_byte(uint8_t(digits[--n]));
}

void PrintOut::print_rule() {
  print_margin();
  for (uint16_t i = 0; i < image_.text_width(); ++i) send_print_byte(kRuleCharacter);
  print_newline();
}

void PrintOut::print_newline() {
  image_.set_page_line_count(uint16_t(image_.page_line_count() + 1));
  send_print_byte(kCarriageReturn);
  send_print_byte(kLineFeed);
}

void PrintOut::print_margin() { send_blanks(image_.left_margin()); }

void PrintOut::send_blanks(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) send_print_byte(kBlank);
}

// Paper shows what the screen shows, without colours. Escapes that set an
// attribute are dropped: "#B", "#F", the digits, and likewise the lower-case
// "#b" and "#f" and the ColourEscape "~" with two hexadecimal digits, which
// the screen takes as attributes too; a "~" that the screen shows as text is
// printed. "##" prints the "#" the screen shows. A "#" before any other
// byte is dropped and that byte is decoded in its own right.
uint16_t PrintOut::print_text_line(uint16_t position) {
  uint16_t at = position;
  for (uint32_t read = 0; read < kSegmentBytes; ++read) {
    uint8_t b = image_.byte(at);
    at = uint16_t(at + 1);
    if (b == 0) break;
    if (b < 0x20) {
      send_print_byte(kControlStandIn);
    } else if (b >= layout::kIndentFirst && b <= layout::kIndentLast) {
      send_blanks(b - layout::kIndentCount);
    } else if (b == layout::kIndentCount) {
      uint8_t count = image_.byte(at);
      if (count == 0) continue;  // the 00 ends the record; the E0h sends nothing
      at = uint16_t(at + 1);
      send_blanks(uint8_t(count - layout::kIndentCountBase));
    } else if (b == layout::kAttributeEscape) {
      uint8_t u = BookViewer::to_upper(image_.byte(at));
      if (u == 'B' || u == 'F' || (u >= '0' && u <= '9')) {
        at = uint16_t(at + 1);
      } else if (u == layout::kAttributeEscape) {
        send_print_byte(u);
        at = uint16_t(at + 1);
      }
      // Otherwise the next byte (00 included) is read as content of its own.
    } else if (b == layout::kColourEscape) {
      bool escape = BookViewer::hex_digit_value(image_.byte(at)) &&
                    BookViewer::hex_digit_value(image_.byte(uint16_t(at + 1)));
      if (escape) {
        at = uint16_t(at + 2);
      } else {
        send_print_byte(b);
      }
    } else {
      send_print_byte(b);
    }
  }
  return at;
}

bool PrintOut::try_port(uint8_t byte) {
  uint16_t port = image_.print_port();
  if (port >= 2) {
    // Serial: send character on COM1 or COM2. The port keeps the line
    // settings it has; the viewer never initialises it.
    return platform::bios::send_serial(viewer_.machine(), uint16_t(port - 2), byte) < kSerialTimeOut;
  }
  // Parallel: only time-out and I/O error count as failures; paper out,
  // busy and the rest are the printer's business.
  return (platform::bios::print_char(viewer_.machine(), port, byte) & kParallelFailed) == 0;
}

void PrintOut::send_print_byte(uint8_t byte) {
  const uint16_t box = uint16_t(image_.dialog_anchor() - kSmallBoxFromAnchor);
  for (;;) {
    image_.set_print_tries(kParallelTries);
    if (image_.print_aborted() == 1) break;
    viewer_.write_block(layout::kPrintingBoxRows, box, image_.attribute(kPrintingBoxAttributeEntry));

    bool sent = false;
    for (;;) {
      sent = try_port(byte);
      // A serial port gets one try only.
      if (sent || image_.print_port() >= 2) break;
      image_.set_print_tries(uint8_t(image_.print_tries() - 1));
      if (image_.print_tries() == 0) break;
    }
    if (sent) break;

    viewer_.write_block(layout::kPrintErrorBoxRows, box, kPrintErrorAttribute);
    viewer_.beep();
    // The answer comes from the BIOS keyboard alone, without idle calls.
    uint8_t scan_code = uint8_t(platform::bios::read_key(viewer_.machine()) >> 8);
    if (scan_code == scan::kEsc || scan_code == scan::kA) {
      // The byte is dropped and no key poll follows.
      image_.set_print_aborted(1);
      return;
    }
    // Any other key tries the same byte again, with fresh tries.
  }
  poll_for_escape();
}

void PrintOut::poll_for_escape() {
  for (;;) {
    if (!platform::bios::peek_key(viewer_.machine())) return;
    if (uint8_t(platform::bios::read_key(viewer_.machine()) >> 8) == scan::kEsc) {
      image_.set_print_aborted(1);
      return;
    }
  }
}

}  // namespace viewer
