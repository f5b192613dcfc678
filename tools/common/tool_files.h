#pragma once
// The files of the authoring tools: sources read whole with a bound, and
// outputs written through a temporary file that is renamed over the target,
// so that an error leaves no half output behind and a target that is no
// regular file (a FIFO, a device) is never replaced.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// No source of a book, a script or a font comes near this; a larger one is
// a wrong file (or /dev/zero), refused before it fills the memory.
inline constexpr size_t kMaxSourceBytes = size_t(1) << 20;

// The whole source text; nothing, with a message naming the file, when it
// cannot be read, is a directory or is larger than kMaxSourceBytes.
std::optional<std::string> read_source(const std::string& path, std::string& error);

// Writes bytes to path; false with a message when the target exists and is
// not a regular file, or the write fails.
bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace tools
