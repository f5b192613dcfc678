#pragma once
// DOS memory blocks: a chain of memory control blocks (MCBs) in guest memory.
// Each MCB is one paragraph directly in front of its block: a type byte ('M',
// or 'Z' for the last), the owner's PSP segment (0 = free) and the block's
// size in paragraphs. Allocation is first fit; free neighbours are merged.

#include <cstdint>
#include <optional>

#include "platform/memory.h"

namespace platform {

// DOS error codes the memory functions report.
inline constexpr uint16_t kErrorArenaTrashed = 7;
inline constexpr uint16_t kErrorNoMemory = 8;
inline constexpr uint16_t kErrorBadBlock = 9;

struct Mcb {
  static constexpr Field<uint8_t> kType{0};     // 'M' or 'Z'
  static constexpr Field<uint16_t> kOwner{1};   // PSP segment, 0 = free
  static constexpr Field<uint16_t> kSize{3};    // paragraphs
  static constexpr uint16_t kName = 8;          // 8 bytes
};

struct AllocResult {
  uint16_t segment = 0;  // the block (the paragraph after its MCB)
  uint16_t error = 0;    // 0 on success
  uint16_t largest = 0;  // on failure: the largest block that could be had
};

class MemoryArena {
 public:
  explicit MemoryArena(Memory& memory) : memory_(memory) {}

  // One free block from first_mcb up to end_segment (exclusive).
  void init(uint16_t first_mcb, uint16_t end_segment);

  AllocResult allocate(uint16_t paragraphs, uint16_t owner);
  uint16_t free(uint16_t block);  // error code
  // Grows or shrinks a block in place; on failure `largest` is the most it can have.
  AllocResult resize(uint16_t block, uint16_t paragraphs);
  uint16_t largest_free();
  void free_owned_by(uint16_t owner);
  void set_name(uint16_t block, const char* name);

  uint16_t owner(uint16_t block) const { return memory_.get(far_ptr(block - 1, 0), Mcb::kOwner); }
  uint16_t size(uint16_t block) const { return memory_.get(far_ptr(block - 1, 0), Mcb::kSize); }
  uint16_t first_mcb() const { return first_; }
  uint16_t end_segment() const { return end_; }

  // Walks the chain; false when it is damaged (a program wrote over an MCB).
  bool valid() const;

 private:
  bool is_block(uint16_t block) const;
  void merge_free();

  Memory& memory_;
  uint16_t first_ = 0;
  uint16_t end_ = 0;
};

}  // namespace platform
