// A key script as --keys reads it: refused with a message, or parsed into
// events in time order that end no later than the script.

#include <cstdint>
#include <cstddef>
#include <string_view>

#include "fuzz_support.h"
#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto script = host::parse_key_script(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!script) {
    if (error.empty()) fuzzing::fail("a key script was refused without a message");
    return 0;
  }
  platform::Micros last = 0;
  for (const host::InputEvent& e : script->events) {
    if (e.at < last) fuzzing::fail("key script events out of time order");
    last = e.at;
  }
  if (script->end < last) fuzzing::fail("a key script ends before its last event");
  return 0;
}
