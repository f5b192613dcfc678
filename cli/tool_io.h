#pragma once
// The inputs and outputs of the tools as their command lines name them: "-"
// is standard input as a source and standard output as an output, never a
// file named "-" (write ./- for that). Errors carry the system's reason:
// "cannot read x.book: No such file or directory".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

inline constexpr const char* kStandardStream = "-";

// The name a source goes by in FILE:LINE messages.
std::string input_name(const std::string& path);

// The whole source; nothing, with the reason in error, when it cannot be
// read (a directory included).
std::optional<std::string> read_input(const std::string& path, std::string& error);

// Writes the bytes to standard output, or to the file through a temporary
// file beside it that is renamed over it, so that a failed write leaves no
// half output and an older file stays as it was.
bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace cli
