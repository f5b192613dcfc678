// Start-up and exit of a book program, and its key input.

#include "platform/bios/video.h"
#include "platform/dos/psp.h"
#include "viewer/book_viewer.h"
#include "platform/bios/bios_calls.h"
#include "platform/dos/dos_calls.h"

namespace viewer {

namespace {
constexpr uint16_t kHiddenCursor = 0x2000;   // start line 20h: bit 5 switches the cursor off
constexpr uint16_t kSaveSegmentDistance = 0x1000;  // the segment right above the program's 64 KB
}  // namespace

BookViewer::BookViewer(platform::Machine& machine, uint16_t psp)
    : machine_(machine), memory_(machine.memory()), psp_(psp), image_(machine.memory(), psp) {}

void BookViewer::start_viewer() {
  image_.set_save_segment(uint16_t(psp_ + kSaveSegmentDistance));
  read_chapter_argument();
  find_display();

  platform::bios::Cursor cursor = platform::bios::cursor(machine_, image_.display_page());
  image_.set_saved_cursor_position(cursor.position);
  image_.set_saved_cursor_shape(cursor.shape);

  save_screen();

  platform::bios::set_cursor_shape(machine_, kHiddenCursor);

  image_.set_redraw_level(layout::kRedrawScreen);
  if (image_.view_mode() == layout::kChapterView) {
    open_chapter();
  } else {
    // 0, or anything else a patched image holds: the index needs no open chapter.
    image_.set_view_mode(layout::kIndexView);
  }
  run_views();
}

void BookViewer::read_chapter_argument() {
  // The tail ends with 0Dh; a patched or foreign PSP without one still ends
  // the search at the end of the PSP.
  uint16_t at = platform::Psp::kTail;
  auto digit = [](uint8_t b) { return b >= '0' && b <= '9'; };
  for (;; ++at) {
    if (at >= platform::Psp::kSize) return;
    uint8_t b = memory_.read8(psp_, at);
    if (b == ' ') continue;
    if (b < 0x20) return;  // the 0Dh, a tab or any control byte: no number
    if (digit(b)) break;
  }
  uint16_t value = 0;
  for (; at < platform::Psp::kSize; ++at) {
    uint8_t b = memory_.read8(psp_, at);
    if (!digit(b)) break;
    value = uint16_t(value * 10 + (b - '0'));  // wraps modulo 65536
  }
  if (value == 0) {
    image_.set_view_mode(layout::kIndexView);
    return;
  }
  uint16_t count = image_.chapter_count();
  uint16_t chapter = value > count ? count : value;
  if (chapter == 0) chapter = 1;  // only a patched header says it has no chapters
  image_.set_index_top(uint16_t(chapter - 1));
}

void BookViewer::find_display() {
  platform::bios::VideoMode video = platform::bios::video_mode(machine_);
  if (video.mode == platform::kMonoMode) {
    for (int i = 0; i < layout::kAttributeTable.kCount; ++i) {
      image_.set(layout::kAttributeTable.at(i), image_.get(layout::kMonoAttributes.at(i)));
    }
    image_.set_display_segment(platform::kMonoSegment);
    image_.set_display_page(0);
  } else {
    image_.set_display_segment(uint16_t(platform::kColourSegment + video.page * 0x100));
    image_.set_display_page(video.page);
  }
}

void BookViewer::save_screen() {
  const uint32_t bytes = uint32_t(image_.screen_cells()) * 2;
  const uint16_t origin = image_.screen_origin();
  const uint16_t display = image_.display_segment();
  const uint16_t save = image_.save_segment();
  // The buffer is used where it lies only when DOS gave that memory to this
  // program: the PSP's memory-top word says where the program's block ends.
  // Otherwise the engine keeps the copy itself, so that nothing is written
  // into memory another program or DOS may own.
  const uint32_t paragraphs = (bytes + 15) / 16;
  const uint32_t top = platform::PspView(memory_, psp_).memory_top();
  saved_in_guest_ = save >= psp_ && uint32_t(save) + paragraphs <= top;
  if (!saved_in_guest_) private_save_.assign(bytes, 0);
  for (uint32_t i = 0; i < bytes; ++i) {
    uint8_t b = memory_.read8(display, uint16_t(origin + i));
    if (saved_in_guest_) {
      memory_.write8(save, uint16_t(i), b);
    } else {
      private_save_[i] = b;
    }
  }
}

void BookViewer::restore_screen() {
  const uint32_t bytes = uint32_t(image_.screen_cells()) * 2;
  const uint16_t origin = image_.screen_origin();
  const uint16_t display = image_.display_segment();
  const uint16_t save = image_.save_segment();
  for (uint32_t i = 0; i < bytes; ++i) {
    uint8_t b;
    if (saved_in_guest_) {
      b = memory_.read8(save, uint16_t(i));
    } else {
      b = i < private_save_.size() ? private_save_[i] : 0x00;
    }
    memory_.write8(display, uint16_t(origin + i), b);
  }
}

void BookViewer::exit_viewer() {
  restore_screen();
  platform::bios::set_cursor_shape(machine_, image_.saved_cursor_shape());
  platform::bios::set_cursor(machine_, image_.display_page(), image_.saved_cursor_position());

  // The book sets no exit code of its own, but one reaches DOS and the menu
  // that started the book starts its highlight bar on the item of that
  // number. 0 puts the bar on the first item, the same every time, instead
  // of whatever the last BIOS call happened to leave in AL.
  platform::dos::terminate(machine_, 0);
  throw ViewerEnded{};
}

KeyCode BookViewer::wait_key_idle() {
  for (;;) {
    if (platform::bios::peek_key(machine_)) break;
    // Nothing to do until a key comes: the host may sleep until then.
    machine_.idle(platform::IdleHint::until_input());
  }
  return platform::bios::read_key(machine_);
}

KeyCode BookViewer::read_key() {
  KeyCode key = wait_key_idle();
  return KeyCode((key & 0xFF00) | to_upper(uint8_t(key)));
}

}  // namespace viewer
