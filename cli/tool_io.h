#pragma once
// The inputs and outputs of the tools as their command lines name them: "-"
// is standard input as a source and standard output as an output, never a
// file named "-" (write ./- for that). Errors carry the system's reason:
// "cannot read x.book: No such file or directory".
//
// Sources are read whole with a bound, and outputs are written through a
// temporary file that is renamed over the target, so that an error leaves no
// half output behind and a target that is no regular file (a FIFO, a device,
// a directory) is never replaced.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

inline constexpr const char* kStandardStream = "-";

// No source of a book, a script or a font comes near this; a larger one is
// a wrong file (or /dev/zero), refused before it fills the memory.
inline constexpr size_t kMaxSourceBytes = size_t(1) << 20;

// The name a source goes by in FILE:LINE messages.
std::string input_name(const std::string& path);

// The whole source file, at most kMaxSourceBytes; nothing, with
// "cannot read PATH: REASON" in error, when it is missing, unreadable, a
// directory, neither a regular file nor a stream (a pipe, a character
// device), or larger than the bound.
std::optional<std::string> read_source_file(const std::string& path, std::string& error);

// The same for a source named on a command line, where "-" is standard
// input.
std::optional<std::string> read_input(const std::string& path, std::string& error);

// Writes the bytes to standard output for "-", or else to the file through
// a temporary file beside it that is renamed over it; false with
// "cannot write PATH: REASON" in error when the target exists and is not a
// regular file or the write fails, the target then as it was.
bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace cli
