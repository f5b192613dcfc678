// Bytes from a terminal: the decoder must give the same keys and mouse
// reports whether the bytes come in one read, one byte at a time, or split
// anywhere else; and it never holds more than a short sequence back.
//
// The Esc delay passing (expire()) does change what the bytes mean: a
// sequence cut by it is keys typed on their own. So with the delay after
// every n bytes the property is that the events depend only on where the
// delays fall, not on how the bytes between two delays arrive; and that
// after each delay nothing is held back.

#include <cstdint>
#include <cstddef>
#include <string_view>

#include "fuzz_support.h"
#include "host/terminal_input.h"

namespace {

// The bytes in reads of `step` bytes; the Esc delay passes after every
// `delay_every` bytes (0: only at the end).
std::vector<host::TerminalEvent> decode_in_parts(std::string_view bytes, size_t step, size_t delay_every = 0) {
  host::TerminalInput in;
  std::vector<host::TerminalEvent> events;
  auto expire = [&] {
    in.expire();
    for (const host::TerminalEvent& e : in.take()) events.push_back(e);
    if (in.pending()) fuzzing::fail("the decoder holds bytes back after the Esc delay");
  };
  size_t span = delay_every ? delay_every : bytes.size() + 1;
  for (size_t start = 0; start < bytes.size(); start += span) {
    std::string_view part = bytes.substr(start, span);
    for (size_t at = 0; at < part.size(); at += step) {
      in.feed(part.substr(at, step));
      for (const host::TerminalEvent& e : in.take()) events.push_back(e);
    }
    if (delay_every) expire();
  }
  expire();
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<host::TerminalEvent> whole = decode_in_parts(bytes, bytes.size() + 1);
  for (size_t step : {size_t(1), size_t(2), size_t(3), size_t(7)}) {
    if (decode_in_parts(bytes, step) != whole) {
      fuzzing::fail("the decoder's events depend on how the bytes arrive (reads of " + std::to_string(step) + ")");
    }
  }
  // Delays every byte, inside short sequences, and inside long ones.
  for (size_t delay_every : {size_t(1), size_t(3), size_t(5), size_t(20)}) {
    std::vector<host::TerminalEvent> delayed = decode_in_parts(bytes, bytes.size() + 1, delay_every);
    for (size_t step : {size_t(1), size_t(2)}) {
      if (step < delay_every && decode_in_parts(bytes, step, delay_every) != delayed) {
        fuzzing::fail("with the Esc delay every " + std::to_string(delay_every) +
                      " bytes, the events depend on how the bytes between delays arrive (reads of " +
                      std::to_string(step) + ")");
      }
    }
  }
  return 0;
}
