#include "platform/dos/environment.h"

namespace platform {

std::vector<uint8_t> encode_environment(const std::vector<std::string>& strings,
                                        const std::string* program_path) {
  std::vector<uint8_t> out;
  for (const std::string& s : strings) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  }
  // An empty block still has its ending NUL; DOS puts two so that the first
  // string reads as empty.
  if (strings.empty()) out.push_back(0);
  out.push_back(0);
  if (program_path) {
    out.push_back(1);
    out.push_back(0);
    out.insert(out.end(), program_path->begin(), program_path->end());
    out.push_back(0);
  }
  return out;
}

size_t environment_strings_size(const Memory& memory, uint16_t segment, size_t max_bytes) {
  uint32_t base = linear(segment, 0);
  for (size_t i = 0; i + 1 < max_bytes; ++i) {
    if (memory.read8(uint32_t(base + i)) == 0 && (i == 0 || memory.read8(uint32_t(base + i - 1)) == 0)) {
      return i + 1;
    }
  }
  return max_bytes;
}

std::vector<std::string> environment_strings(const Memory& memory, uint16_t segment,
                                             size_t max_bytes) {
  std::vector<std::string> out;
  uint32_t base = linear(segment, 0);
  size_t i = 0;
  while (i < max_bytes) {
    std::string s;
    while (i < max_bytes) {
      uint8_t c = memory.read8(uint32_t(base + i++));
      if (c == 0) break;
      s.push_back(char(c));
    }
    if (s.empty()) break;
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<std::string> environment_value(const std::vector<std::string>& strings,
                                             const std::string& name) {
  for (const std::string& s : strings) {
    if (s.size() > name.size() && s[name.size()] == '=' && s.compare(0, name.size(), name) == 0) {
      return s.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace platform
