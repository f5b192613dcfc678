#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

Memory::Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kMemorySize, 1))) {
  if (!bytes_) throw std::bad_alloc();
}

void Memory::copy_in(uint32_t address, std::span<const uint8_t> data) {
  // An empty span may have no storage at all: memcpy must not see it.
  if (data.empty()) return;
  address &= kAddressMask;
  if (address + data.size() <= kMemorySize) {
    touched(address, data.size());
    std::memcpy(bytes_.get() + address, data.data(), data.size());
    return;
  }
  for (size_t i = 0; i < data.size(); ++i) write8(uint32_t(address + i), data[i]);
}

void Memory::copy_out(uint32_t address, std::span<uint8_t> out) const {
  if (out.empty()) return;
  address &= kAddressMask;
  if (address + out.size() <= kMemorySize) {
    std::memcpy(out.data(), bytes_.get() + address, out.size());
    return;
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = read8(uint32_t(address + i));
}

std::vector<uint8_t> Memory::read_block(uint32_t address, size_t size) const {
  std::vector<uint8_t> out(size);
  copy_out(address, out);
  return out;
}

void Memory::fill(uint32_t address, size_t size, uint8_t value) {
  address &= kAddressMask;
  if (address + size <= kMemorySize) {
    touched(address, size);
    std::memset(bytes_.get() + address, value, size);
    return;
  }
  for (size_t i = 0; i < size; ++i) write8(uint32_t(address + i), value);
}

void Memory::move(uint32_t to, uint32_t from, size_t size) {
  std::vector<uint8_t> tmp = read_block(from, size);
  copy_in(to, tmp);
}

std::string Memory::read_string(uint32_t address, size_t max_len) const {
  std::string out;
  for (size_t i = 0; i < max_len; ++i) {
    uint8_t c = read8(uint32_t(address + i));
    if (c == 0) break;
    out.push_back(char(c));
  }
  return out;
}

void Memory::write_string(uint32_t address, std::string_view text) {
  copy_in(address, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  write8(uint32_t(address + text.size()), 0);
}

std::span<const uint8_t> Memory::view(uint32_t address, size_t size) const {
  address &= kAddressMask;
  if (address + size > kMemorySize) return {};
  return {bytes_.get() + address, size};
}

std::span<uint8_t> Memory::view(uint32_t address, size_t size) {
  address &= kAddressMask;
  if (address + size > kMemorySize) return {};
  touched(address, size);
  return {bytes_.get() + address, size};
}

}  // namespace platform
