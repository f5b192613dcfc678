#pragma once
// DOS environment blocks: NAME=value strings, each ended by a NUL, an empty
// string, then (DOS 3 and later) the count word 0001h and the full path of the
// program the block belongs to.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory.h"

namespace platform {

struct EnvironmentContents {
  std::vector<std::string> strings;  // "NAME=value"
  std::string program_path;          // empty when the block has none
};

// Bytes of a block holding the strings (and the path, when given).
std::vector<uint8_t> encode_environment(const std::vector<std::string>& strings,
                                        const std::string* program_path);

// The strings of a block, read at most max_bytes far.
std::vector<std::string> environment_strings(const Memory& memory, uint16_t segment,
                                             size_t max_bytes = 32768);
// Bytes taken by the strings and the empty string that ends them.
size_t environment_strings_size(const Memory& memory, uint16_t segment, size_t max_bytes = 32768);

std::optional<std::string> environment_value(const std::vector<std::string>& strings,
                                             const std::string& name);

}  // namespace platform
