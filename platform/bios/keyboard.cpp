#include "platform/bios/keyboard.h"

#include "platform/bios/bios_data_area.h"

namespace platform {

void KeyboardBios::reset() {
  memory_.set(bda::kStart, bda::kKeyBufferHead, bda::kKeyBufferStart);
  memory_.set(bda::kStart, bda::kKeyBufferTail, bda::kKeyBufferStart);
  memory_.set(bda::kStart, bda::kKeyBufferStartPtr, bda::kKeyBufferStart);
  memory_.set(bda::kStart, bda::kKeyBufferEndPtr, bda::kKeyBufferEnd);
  memory_.set(bda::kStart, bda::kKeyboardFlags, 0);
}

uint16_t KeyboardBios::head() const {
  uint16_t h = memory_.get(bda::kStart, bda::kKeyBufferHead);
  // A program may have scribbled over the pointers; keep them in the buffer.
  if (h < bda::kKeyBufferStart || h >= bda::kKeyBufferEnd || (h & 1)) return bda::kKeyBufferStart;
  return h;
}

uint16_t KeyboardBios::tail() const {
  uint16_t t = memory_.get(bda::kStart, bda::kKeyBufferTail);
  if (t < bda::kKeyBufferStart || t >= bda::kKeyBufferEnd || (t & 1)) return bda::kKeyBufferStart;
  return t;
}

uint16_t KeyboardBios::next(uint16_t slot) {
  slot = uint16_t(slot + 2);
  return slot >= bda::kKeyBufferEnd ? bda::kKeyBufferStart : slot;
}

int KeyboardBios::buffered() const {
  int n = (int(tail()) - int(head())) / 2;
  if (n < 0) n += (bda::kKeyBufferEnd - bda::kKeyBufferStart) / 2;
  return n;
}

bool KeyboardBios::push(KeyCode key) {
  uint16_t t = tail();
  uint16_t n = next(t);
  if (n == head()) return false;
  memory_.write16(bda::at(t), key);
  memory_.set(bda::kStart, bda::kKeyBufferTail, n);
  return true;
}

std::optional<KeyCode> KeyboardBios::peek() const {
  uint16_t h = head();
  if (h == tail()) return std::nullopt;
  return memory_.read16(bda::at(h));
}

std::optional<KeyCode> KeyboardBios::take() {
  uint16_t h = head();
  if (h == tail()) return std::nullopt;
  KeyCode key = memory_.read16(bda::at(h));
  memory_.set(bda::kStart, bda::kKeyBufferHead, next(h));
  return key;
}

std::optional<KeyCode> KeyboardBios::key_ready() {
  host_.poll_input();
  return peek();
}

KeyCode KeyboardBios::read_key() {
  for (;;) {
    host_.poll_input();
    if (auto key = take()) return *key;
    host_.wait_for_input(std::nullopt);
  }
}

uint8_t KeyboardBios::shift_flags() const { return memory_.get(bda::kStart, bda::kKeyboardFlags); }

void KeyboardBios::set_shift_flags(uint8_t flags) {
  memory_.set(bda::kStart, bda::kKeyboardFlags, flags);
}

void KeyboardBios::service(Registers& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      r.ax = read_key();
      break;
    case 0x01:
    case 0x11:
      if (auto key = key_ready()) {
        r.ax = *key;
        r.zero = false;
      } else {
        r.zero = true;
      }
      break;
    case 0x02:
    case 0x12:
      r.set_al(shift_flags());
      break;
    case 0x05:
      r.set_al(push(r.cx) ? 0 : 1);
      break;
    default:
      break;
  }
}

}  // namespace platform
