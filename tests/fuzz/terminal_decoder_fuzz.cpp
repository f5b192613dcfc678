// Bytes from a terminal: the decoder must give the same keys and mouse
// reports whether the bytes come in one read, one byte at a time, or split
// anywhere else; and it never holds more than a short sequence back.

#include <cstdint>
#include <cstddef>
#include <string_view>

#include "fuzz_support.h"
#include "host/terminal_input.h"

namespace {

std::vector<host::TerminalEvent> decode_in_parts(std::string_view bytes, size_t step) {
  host::TerminalInput in;
  std::vector<host::TerminalEvent> events;
  for (size_t at = 0; at < bytes.size(); at += step) {
    in.feed(bytes.substr(at, step));
    for (const host::TerminalEvent& e : in.take()) events.push_back(e);
  }
  in.expire();
  for (const host::TerminalEvent& e : in.take()) events.push_back(e);
  if (in.pending()) fuzzing::fail("the decoder holds bytes back after the Esc delay");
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
  return 0;
}
