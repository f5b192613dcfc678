#pragma once
// The BIOS keyboard service (interrupt 16h) over the type-ahead buffer in the
// BIOS data area: sixteen word slots of which fifteen can hold keys. Keys are
// KeyCodes, scan code in the high byte and character in the low byte.

#include <cstdint>
#include <optional>

#include "platform/bios/key_codes.h"
#include "platform/host_services.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

inline constexpr int kKeyBufferCapacity = 15;

class KeyboardBios {
 public:
  KeyboardBios(Memory& memory, HostServices& host) : memory_(memory), host_(host) {}

  void reset();

  // Front ends type keys here. False when the buffer is full (the key is lost,
  // as when a PC beeps at a full buffer).
  bool push(KeyCode key);
  int buffered() const;
  bool full() const { return buffered() >= kKeyBufferCapacity; }

  // Function 01h: the next key without taking it; polls the host first.
  std::optional<KeyCode> key_ready();
  // Function 00h: waits for a key and takes it.
  KeyCode read_key();
  // The next key in the buffer without polling the host (DOS's Ctrl-C check).
  std::optional<KeyCode> peek() const;
  std::optional<KeyCode> take();

  uint8_t shift_flags() const;
  void set_shift_flags(uint8_t flags);

  // Interrupt 16h.
  void service(Registers& r);

 private:
  uint16_t head() const;
  uint16_t tail() const;
  static uint16_t next(uint16_t slot);

  Memory& memory_;
  HostServices& host_;
};

}  // namespace platform
