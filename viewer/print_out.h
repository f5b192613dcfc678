#pragma once
// The print-out: chapters of the book as plain text on the printer or serial
// port that the print settings name, one byte at a time through the BIOS,
// with the PrintingBox while bytes go out, the PrintErrorBox when the port
// fails, and Esc to stop. All its state (settings, page_line_count,
// print_aborted, print_tries) lives in the image; the view's state is only
// read.

#include <cstdint>

namespace viewer {

class BookImage;
class BookViewer;

class PrintOut {
 public:
  explicit PrintOut(BookViewer& viewer);

  // This chapter (the one selected in the index) or all chapters.
  void print_selection();
  // One chapter, 0-based: header, lines, page breaks, closing form feed.
  void print_chapter(uint16_t chapter);
  // Margin, book title, "Chapter " and the chapter number (chapter + 1).
  void print_heading(uint16_t chapter);
  // Margin, a rule of text_width "=" and a line end.
  void print_rule();
  // Counts a line on the page, then CR LF.
  void print_newline();
  void print_margin();
  // Sends a line record (or the title, or a label) decoded for paper, up to
  // its 00; gives the position after the 00.
  uint16_t print_text_line(uint16_t position);
  // One byte on the chosen port, with the boxes, the tries and the Esc poll.
  void send_print_byte(uint8_t byte);

 private:
  // One try on the port; true when the port took the byte.
  bool try_port(uint8_t byte);
  void send_blanks(uint32_t count);
  // After every byte: Esc among the keys typed meanwhile stops the print-out;
  // the other keys are read and dropped.
  void poll_for_escape();

  BookViewer& viewer_;
  BookImage& image_;
};

}  // namespace viewer
