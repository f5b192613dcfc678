#include "platform/dos/memory_arena.h"

namespace platform {

namespace {
uint8_t type_of(const Memory& m, uint16_t mcb) { return m.get(far_ptr(mcb, 0), Mcb::kType); }
}  // namespace

void MemoryArena::init(uint16_t first_mcb, uint16_t end_segment) {
  first_ = first_mcb;
  end_ = end_segment;
  memory_.fill(linear(first_mcb, 0), 16, 0);
  memory_.set(far_ptr(first_mcb, 0), Mcb::kType, 'Z');
  memory_.set(far_ptr(first_mcb, 0), Mcb::kOwner, 0);
  memory_.set(far_ptr(first_mcb, 0), Mcb::kSize, uint16_t(end_segment - first_mcb - 1));
}

bool MemoryArena::valid() const {
  uint32_t mcb = first_;
  for (int guard = 0; guard < 0x10000; ++guard) {
    uint8_t t = type_of(memory_, uint16_t(mcb));
    if (t != 'M' && t != 'Z') return false;
    uint32_t next = mcb + 1 + memory_.get(far_ptr(uint16_t(mcb), 0), Mcb::kSize);
    if (t == 'Z') return next == end_;
    if (next >= end_) return false;
    mcb = next;
  }
  return false;
}

bool MemoryArena::is_block(uint16_t block) const {
  uint32_t mcb = first_;
  while (true) {
    if (mcb + 1 == block) return true;
    uint8_t t = type_of(memory_, uint16_t(mcb));
    if (t != 'M') return false;
    mcb += 1 + memory_.get(far_ptr(uint16_t(mcb), 0), Mcb::kSize);
    if (mcb >= end_) return false;
  }
}

void MemoryArena::merge_free() {
  uint16_t mcb = first_;
  while (type_of(memory_, mcb) == 'M') {
    uint16_t size = memory_.get(far_ptr(mcb, 0), Mcb::kSize);
    uint16_t next = uint16_t(mcb + 1 + size);
    if (memory_.get(far_ptr(mcb, 0), Mcb::kOwner) == 0 &&
        memory_.get(far_ptr(next, 0), Mcb::kOwner) == 0) {
      uint16_t next_size = memory_.get(far_ptr(next, 0), Mcb::kSize);
      memory_.set(far_ptr(mcb, 0), Mcb::kType, type_of(memory_, next));
      memory_.set(far_ptr(mcb, 0), Mcb::kSize, uint16_t(size + 1 + next_size));
      continue;  // look at the grown block again
    }
    mcb = next;
  }
}

AllocResult MemoryArena::allocate(uint16_t paragraphs, uint16_t owner) {
  if (!valid()) return {0, kErrorArenaTrashed, 0};
  merge_free();
  uint16_t largest = 0;
  uint16_t mcb = first_;
  while (true) {
    uint8_t t = type_of(memory_, mcb);
    uint16_t size = memory_.get(far_ptr(mcb, 0), Mcb::kSize);
    if (memory_.get(far_ptr(mcb, 0), Mcb::kOwner) == 0) {
      if (size >= paragraphs) {
        if (size > paragraphs) {
          // Split: the rest becomes a free block after this one.
          uint16_t rest = uint16_t(mcb + 1 + paragraphs);
          memory_.fill(linear(rest, 0), 16, 0);
          memory_.set(far_ptr(rest, 0), Mcb::kType, t);
          memory_.set(far_ptr(rest, 0), Mcb::kOwner, 0);
          memory_.set(far_ptr(rest, 0), Mcb::kSize, uint16_t(size - paragraphs - 1));
          memory_.set(far_ptr(mcb, 0), Mcb::kType, 'M');
          memory_.set(far_ptr(mcb, 0), Mcb::kSize, paragraphs);
        }
        memory_.set(far_ptr(mcb, 0), Mcb::kOwner, owner);
        memory_.fill(linear(mcb, Mcb::kName), 8, 0);
        return {uint16_t(mcb + 1), 0, 0};
      }
      if (size > largest) largest = size;
    }
    if (t == 'Z') break;
    mcb = uint16_t(mcb + 1 + size);
  }
  return {0, kErrorNoMemory, largest};
}

uint16_t MemoryArena::free(uint16_t block) {
  if (!valid()) return kErrorArenaTrashed;
  if (!is_block(block)) return kErrorBadBlock;
  memory_.set(far_ptr(block - 1, 0), Mcb::kOwner, 0);
  return 0;
}

AllocResult MemoryArena::resize(uint16_t block, uint16_t paragraphs) {
  if (!valid()) return {0, kErrorArenaTrashed, 0};
  if (!is_block(block)) return {0, kErrorBadBlock, 0};
  merge_free();
  uint16_t mcb = uint16_t(block - 1);
  uint16_t size = memory_.get(far_ptr(mcb, 0), Mcb::kSize);
  uint8_t t = type_of(memory_, mcb);
  // What the block could reach: itself plus a free block right after it.
  uint32_t available = size;
  uint16_t next = uint16_t(mcb + 1 + size);
  bool next_free = t == 'M' && memory_.get(far_ptr(next, 0), Mcb::kOwner) == 0;
  uint8_t last_type = t;
  if (next_free) {
    available += 1 + memory_.get(far_ptr(next, 0), Mcb::kSize);
    last_type = type_of(memory_, next);
  }
  if (paragraphs > available) return {0, kErrorNoMemory, uint16_t(available)};
  if (paragraphs == available) {
    memory_.set(far_ptr(mcb, 0), Mcb::kType, last_type);
    memory_.set(far_ptr(mcb, 0), Mcb::kSize, paragraphs);
    return {block, 0, 0};
  }
  uint16_t rest = uint16_t(mcb + 1 + paragraphs);
  memory_.fill(linear(rest, 0), 16, 0);
  memory_.set(far_ptr(rest, 0), Mcb::kType, last_type);
  memory_.set(far_ptr(rest, 0), Mcb::kOwner, 0);
  memory_.set(far_ptr(rest, 0), Mcb::kSize, uint16_t(available - paragraphs - 1));
  memory_.set(far_ptr(mcb, 0), Mcb::kType, 'M');
  memory_.set(far_ptr(mcb, 0), Mcb::kSize, paragraphs);
  return {block, 0, 0};
}

uint16_t MemoryArena::largest_free() {
  AllocResult r = allocate(0xFFFF, 0);
  if (r.error == 0) {
    // Only a block of FFFFh paragraphs could satisfy this; give it back.
    free(r.segment);
    return 0xFFFF;
  }
  return r.largest;
}

void MemoryArena::free_owned_by(uint16_t owner) {
  if (!valid()) return;
  uint16_t mcb = first_;
  while (true) {
    if (memory_.get(far_ptr(mcb, 0), Mcb::kOwner) == owner) {
      memory_.set(far_ptr(mcb, 0), Mcb::kOwner, 0);
    }
    if (type_of(memory_, mcb) == 'Z') break;
    mcb = uint16_t(mcb + 1 + memory_.get(far_ptr(mcb, 0), Mcb::kSize));
  }
  merge_free();
}

void MemoryArena::set_name(uint16_t block, const char* name) {
  for (int i = 0; i < 8; ++i) {
    uint8_t c = name && *name ? uint8_t(*name++) : 0;
    memory_.write8(linear(block - 1, uint16_t(Mcb::kName + i)), c);
  }
}

}  // namespace platform
