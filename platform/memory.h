#pragma once
// The virtual PC's one megabyte of real-mode memory.
//
// Every access a program makes goes through this class and is reduced to the
// 20-bit address space the way an 8086 does it (linear = segment * 16 + offset,
// wrapping at 1 MiB), so no address a program computes can reach outside the
// array.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

inline constexpr uint32_t kMemorySize = 1u << 20;
inline constexpr uint32_t kAddressMask = kMemorySize - 1;
// The text pages of both adapters: B000h (mode 7) and B800h.
inline constexpr uint32_t kDisplayMemory = 0xB0000;
inline constexpr uint32_t kDisplayMemorySize = 0x10000;

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & kAddressMask;
}
constexpr uint32_t linear(FarPtr p) { return linear(p.segment, p.offset); }
// A segment:offset pair from values a caller computes (a block's segment
// less one), each taken as its 16 bits.
constexpr FarPtr far_ptr(unsigned segment, unsigned offset) { return {uint16_t(segment), uint16_t(offset)}; }

// A field of a record in guest memory (a PSP, an MCB, the BIOS data area):
// its offset in the record, its width in its type. Memory reads and writes
// it as a T and nothing else, so a word field cannot be read as a byte.
template <class T>
struct Field {
  static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t> ||
                    std::is_same_v<T, FarPtr>,
                "a field is a byte, a word, a dword or a far pointer");
  uint16_t offset;
};

template <class T>
constexpr unsigned field_size() {
  return std::is_same_v<T, FarPtr> ? 4 : unsigned(sizeof(T));
}

// A field of a record that lies at `record` inside a larger one (the exec
// block inside a program's state).
template <class T>
constexpr Field<T> field_at(uint16_t record, Field<T> field) {
  return {uint16_t(record + field.offset)};
}

// Where byte i of a field lies in a buffer that starts at offset `origin`.
template <class T>
size_t field_index(size_t buffer_size, uint16_t origin, Field<T> field, unsigned i) {
  if (field.offset < origin || size_t(field.offset - origin) + field_size<T>() > buffer_size) {
    throw std::out_of_range("field outside the buffer");
  }
  return size_t(field.offset - origin) + i;
}

// N fields of one type in a row (the BIOS's cursor positions, port addresses).
template <class T, int N>
struct FieldArray {
  uint16_t offset;
  static constexpr int kCount = N;
  constexpr Field<T> at(int i) const { return {uint16_t(offset + i * int(field_size<T>()))}; }
};

// A field of a record kept in a byte buffer instead of guest memory (a
// program file, a copy of a segment), little-endian like the machine; byte 0
// of the buffer lies at offset `origin` of the record. A field that does not
// lie wholly in the buffer throws std::out_of_range.
template <class T>
T read_field(std::span<const uint8_t> bytes, uint16_t origin, Field<T> field) {
  auto byte = [&](unsigned i) -> uint32_t { return bytes[field_index(bytes.size(), origin, field, i)]; };
  if constexpr (std::is_same_v<T, uint8_t>) return uint8_t(byte(0));
  else if constexpr (std::is_same_v<T, uint16_t>) return uint16_t(byte(0) | byte(1) << 8);
  else if constexpr (std::is_same_v<T, uint32_t>) return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  else return FarPtr{uint16_t(byte(2) | byte(3) << 8), uint16_t(byte(0) | byte(1) << 8)};
}
template <class T>
void write_field(std::span<uint8_t> bytes, uint16_t origin, Field<T> field, std::type_identity_t<T> value) {
  uint32_t v;
  if constexpr (std::is_same_v<T, FarPtr>) v = value.offset | uint32_t(value.segment) << 16;
  else v = value;
  for (unsigned i = 0; i < field_size<T>(); ++i) {
    bytes[field_index(bytes.size(), origin, field, i)] = uint8_t(v >> 8 * i);
  }
}

class Memory {
 public:
  Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  uint8_t read8(uint32_t address) const { return bytes_[address & kAddressMask]; }
  void write8(uint32_t address, uint8_t value) {
    uint8_t& byte = bytes_[address & kAddressMask];
    if (((address & kAddressMask) & ~(kDisplayMemorySize - 1)) == kDisplayMemory && byte != value) {
      ++display_changes_;
    }
    byte = value;
  }
  uint16_t read16(uint32_t address) const {
    return uint16_t(read8(address) | (read8(address + 1) << 8));
  }
  void write16(uint32_t address, uint16_t value) {
    write8(address, uint8_t(value));
    write8(address + 1, uint8_t(value >> 8));
  }
  uint32_t read32(uint32_t address) const {
    return read16(address) | (uint32_t(read16(address + 2)) << 16);
  }
  void write32(uint32_t address, uint32_t value) {
    write16(address, uint16_t(value));
    write16(address + 2, uint16_t(value >> 16));
  }

  // Segment:offset forms. A word at offset FFFFh takes its high byte from
  // offset 0 of the same segment, as on an 8086.
  uint8_t read8(uint16_t seg, uint16_t off) const { return read8(linear(seg, off)); }
  void write8(uint16_t seg, uint16_t off, uint8_t v) { write8(linear(seg, off), v); }
  uint16_t read16(uint16_t seg, uint16_t off) const {
    return uint16_t(read8(seg, off) | (read8(seg, uint16_t(off + 1)) << 8));
  }
  void write16(uint16_t seg, uint16_t off, uint16_t v) {
    write8(seg, off, uint8_t(v));
    write8(seg, uint16_t(off + 1), uint8_t(v >> 8));
  }
  FarPtr read_far(uint32_t address) const {
    return FarPtr{read16(address + 2), read16(address)};
  }
  void write_far(uint32_t address, FarPtr p) {
    write16(address, p.offset);
    write16(address + 2, p.segment);
  }

  // Fields of the record that starts at segment:offset `record`. Like any
  // access an 8086 makes through a segment, a field keeps to the record's
  // segment: a byte past offset FFFFh comes from offset 0 of the same
  // segment, never from the next one.
  template <class T>
  T get(FarPtr record, Field<T> field) const {
    const uint16_t seg = record.segment, at = uint16_t(record.offset + field.offset);
    if constexpr (std::is_same_v<T, uint8_t>) return read8(seg, at);
    else if constexpr (std::is_same_v<T, uint16_t>) return read16(seg, at);
    else if constexpr (std::is_same_v<T, uint32_t>) return read16(seg, at) | uint32_t(read16(seg, uint16_t(at + 2))) << 16;
    else return FarPtr{read16(seg, uint16_t(at + 2)), read16(seg, at)};
  }
  template <class T>
  void set(FarPtr record, Field<T> field, std::type_identity_t<T> value) {
    const uint16_t seg = record.segment, at = uint16_t(record.offset + field.offset);
    if constexpr (std::is_same_v<T, uint8_t>) {
      write8(seg, at, value);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
      write16(seg, at, value);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      write16(seg, at, uint16_t(value));
      write16(seg, uint16_t(at + 2), uint16_t(value >> 16));
    } else {
      write16(seg, at, value.offset);
      write16(seg, uint16_t(at + 2), value.segment);
    }
  }

  // Bulk copies wrap at 1 MiB byte by byte where they cross the top.
  void copy_in(uint32_t address, std::span<const uint8_t> data);
  void copy_out(uint32_t address, std::span<uint8_t> out) const;
  std::vector<uint8_t> read_block(uint32_t address, size_t size) const;
  void fill(uint32_t address, size_t size, uint8_t value);
  void move(uint32_t to, uint32_t from, size_t size);

  // A NUL-terminated string, at most max_len bytes (the NUL not included).
  std::string read_string(uint32_t address, size_t max_len = 0xFFFF) const;
  // Writes the bytes and a NUL.
  void write_string(uint32_t address, std::string_view text);

  // Direct view of a region that does not cross the top of memory, for hosts
  // that render display memory. Empty when the region would wrap. A view
  // that may be written counts as a change where it covers display memory.
  std::span<const uint8_t> view(uint32_t address, size_t size) const;
  std::span<uint8_t> view(uint32_t address, size_t size);

  // Goes up whenever display memory may have changed (a byte written there
  // with a new value, or a block written over it), so that a front end
  // looks at the screen only when there is something new to see.
  uint64_t display_changes() const { return display_changes_; }

 private:
  void touched(uint32_t address, size_t size) {
    if (address < kDisplayMemory + kDisplayMemorySize && address + size > kDisplayMemory) {
      ++display_changes_;
    }
  }

  // Zeroed by the system as it hands the pages over (calloc takes fresh
  // pages for a block this size), not cleared a second time, and a page is
  // only touched once a program uses it.
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
  uint64_t display_changes_ = 0;
};

}  // namespace platform
