#pragma once
// Typed access to a loaded book program image in guest memory: its header
// fields, settings and variables, and the three lookups into the book data.
// The image lies at offset 100h of the program's segment; every offset here
// is an image offset and every access wraps inside that segment, so nothing a
// patched image holds can reach outside it.

#include <cstdint>
#include <type_traits>

#include "platform/memory.h"
#include "viewer/book_layout.h"

namespace viewer {

struct ChapterLocation {
  uint16_t text = 0;        // image offset of the chapter's first line record
  uint16_t line_count = 0;
};

class BookImage {
 public:
  BookImage(platform::Memory& memory, uint16_t segment) : memory_(memory), segment_(segment) {}

  platform::Memory& memory() const { return memory_; }
  uint16_t segment() const { return segment_; }
  // Where image offset 0 lies: offset 100h of the program's segment.
  platform::FarPtr origin() const { return {segment_, layout::kImageBase}; }
  // Linear address of an image offset.
  uint32_t address(uint16_t at) const {
    return platform::linear(segment_, uint16_t(at + layout::kImageBase));
  }

  uint8_t byte(uint16_t at) const { return memory_.read8(segment_, uint16_t(at + layout::kImageBase)); }
  uint16_t word(uint16_t at) const {
    return memory_.read16(segment_, uint16_t(at + layout::kImageBase));
  }
  void set_byte(uint16_t at, uint8_t v) { memory_.write8(segment_, uint16_t(at + layout::kImageBase), v); }
  void set_word(uint16_t at, uint16_t v) {
    memory_.write16(segment_, uint16_t(at + layout::kImageBase), v);
  }

  // A typed header field: read and written as its own width only, at its
  // image offset, inside the program's segment like every other access.
  template <class T>
  T get(platform::Field<T> field) const {
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>,
                  "a book header field is a byte or a word");
    return memory_.get(origin(), field);
  }
  template <class T>
  void set(platform::Field<T> field, std::type_identity_t<T> value) {
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>,
                  "a book header field is a byte or a word");
    memory_.set(origin(), field, value);
  }

  // Book fields.
  uint16_t name_list_offset() const { return get(layout::kNameListOffset); }
  uint16_t text_base() const { return get(layout::kTextBase); }
  uint16_t chapter_count() const { return get(layout::kChapterCount); }
  uint16_t scan_limit() const { return get(layout::kScanLimit); }
  uint16_t title_position() const { return get(layout::kTitlePosition); }

  // Settings.
  uint16_t dialog_anchor() const { return get(layout::kDialogAnchor); }
  uint8_t print_allowed() const { return get(layout::kPrintAllowed); }
  uint8_t quit_confirm() const { return get(layout::kQuitConfirm); }
  uint16_t directory_offset() const { return get(layout::kDirectoryOffset); }
  uint16_t page_lines() const { return get(layout::kPageLines); }
  uint8_t attribute(unsigned entry) const { return get(layout::kAttributeTable.at(entry)); }
  uint8_t display_options() const { return get(layout::kDisplayOptions); }
  uint16_t window_rows() const { return get(layout::kWindowRows); }
  uint16_t frame_rows() const { return get(layout::kFrameRows); }
  uint16_t screen_cells() const { return get(layout::kScreenCells); }
  uint16_t bar_width() const { return get(layout::kBarWidth); }
  uint16_t row_clear_width() const { return get(layout::kRowClearWidth); }
  uint16_t text_width() const { return get(layout::kTextWidth); }
  uint16_t screen_origin() const { return get(layout::kScreenOrigin); }
  uint16_t help_position(platform::Field<uint16_t> slot_position) const { return get(slot_position); }
  uint16_t scroll_mark_cell(unsigned i) const { return get(layout::kScrollMarkCells.at(i)); }
  uint8_t box_character(unsigned i) const { return get(layout::kBoxCharacters.at(i)); }

  // Variables.
  uint16_t chapter_text() const { return get(layout::kChapterText); }
  void set_chapter_text(uint16_t v) { set(layout::kChapterText, v); }
  uint16_t save_segment() const { return get(layout::kSaveSegment); }
  void set_save_segment(uint16_t v) { set(layout::kSaveSegment, v); }
  uint16_t page_line_count() const { return get(layout::kPageLineCount); }
  void set_page_line_count(uint16_t v) { set(layout::kPageLineCount, v); }
  uint8_t display_page() const { return get(layout::kDisplayPage); }
  void set_display_page(uint8_t v) { set(layout::kDisplayPage, v); }
  uint16_t display_segment() const { return get(layout::kDisplaySegment); }
  void set_display_segment(uint16_t v) { set(layout::kDisplaySegment, v); }
  uint16_t saved_cursor_position() const { return get(layout::kSavedCursorPosition); }
  void set_saved_cursor_position(uint16_t v) { set(layout::kSavedCursorPosition, v); }
  uint16_t saved_cursor_shape() const { return get(layout::kSavedCursorShape); }
  void set_saved_cursor_shape(uint16_t v) { set(layout::kSavedCursorShape, v); }
  uint16_t index_row() const { return get(layout::kIndexRow); }
  void set_index_row(uint16_t v) { set(layout::kIndexRow, v); }
  uint8_t redraw_level() const { return get(layout::kRedrawLevel); }
  void set_redraw_level(uint8_t v) { set(layout::kRedrawLevel, v); }
  uint8_t view_mode() const { return get(layout::kViewMode); }
  void set_view_mode(uint8_t v) { set(layout::kViewMode, v); }
  uint16_t top_line() const { return get(layout::kTopLine); }
  void set_top_line(uint16_t v) { set(layout::kTopLine, v); }
  uint16_t index_top() const { return get(layout::kIndexTop); }
  void set_index_top(uint16_t v) { set(layout::kIndexTop, v); }
  uint16_t line_count() const { return get(layout::kLineCount); }
  void set_line_count(uint16_t v) { set(layout::kLineCount, v); }
  uint8_t more_below() const { return get(layout::kMoreBelow); }
  void set_more_below(uint8_t v) { set(layout::kMoreBelow, v); }

  // Print settings and print-out variables.
  uint8_t print_range() const { return get(layout::kPrintRange); }
  void set_print_range(uint8_t v) { set(layout::kPrintRange, v); }
  uint8_t form_feeds() const { return get(layout::kFormFeeds); }
  void set_form_feeds(uint8_t v) { set(layout::kFormFeeds, v); }
  uint16_t print_port() const { return get(layout::kPrintPort); }
  void set_print_port(uint16_t v) { set(layout::kPrintPort, v); }
  uint16_t left_margin() const { return get(layout::kLeftMargin); }
  void set_left_margin(uint16_t v) { set(layout::kLeftMargin, v); }
  uint8_t print_aborted() const { return get(layout::kPrintAborted); }
  void set_print_aborted(uint8_t v) { set(layout::kPrintAborted, v); }
  uint8_t print_tries() const { return get(layout::kPrintTries); }
  void set_print_tries(uint8_t v) { set(layout::kPrintTries, v); }

  // The selected chapter, 0-based: the first row of the index window plus the
  // bar's row.
  uint16_t selected_chapter() const { return uint16_t(index_top() + index_row() - 1); }

  // Skips k strings from start with one budget of scan_limit bytes for all of
  // them; when the budget runs out the result is start + scan_limit.
  uint16_t skip_strings(uint16_t start, uint32_t k) const;
  uint16_t find_chapter_name(uint16_t chapter) const;
  // No test of the index against the chapter count, as the callers keep it
  // in range.
  ChapterLocation find_chapter(uint16_t chapter) const;
  // Record L of the open chapter (the one at chapter_text).
  uint16_t find_line(uint16_t line) const;

 private:
  platform::Memory& memory_;
  uint16_t segment_;
};

}  // namespace viewer
