#include "platform/dos/memory_arena.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class ArenaTest : public ::testing::Test {
 protected:
  Memory memory;
  MemoryArena arena{memory};
  void SetUp() override { arena.init(0x1000, 0x2000); }  // 0FFFh paragraphs free
};

TEST_F(ArenaTest, AllocatesFirstFitAndReportsTheLargestOnFailure) {
  AllocResult a = arena.allocate(0x100, 0x50);
  ASSERT_EQ(a.error, 0);
  EXPECT_EQ(a.segment, 0x1001);
  EXPECT_EQ(arena.owner(a.segment), 0x50);
  EXPECT_EQ(arena.size(a.segment), 0x100);
  AllocResult b = arena.allocate(0x100, 0x50);
  EXPECT_EQ(b.segment, 0x1102);
  EXPECT_EQ(arena.largest_free(), 0x2000 - 0x1202 - 1);
  AllocResult too_big = arena.allocate(0xF000, 0x50);
  EXPECT_EQ(too_big.error, kErrorNoMemory);
  EXPECT_EQ(too_big.largest, arena.largest_free());
  EXPECT_TRUE(arena.valid());
}

TEST_F(ArenaTest, FreedNeighboursMergeAgain) {
  uint16_t a = arena.allocate(0x100, 1).segment;
  uint16_t b = arena.allocate(0x100, 1).segment;
  arena.allocate(0x100, 2);
  EXPECT_EQ(arena.free(a), 0);
  EXPECT_EQ(arena.free(b), 0);
  // The two freed blocks and the MCB between them make one.
  AllocResult c = arena.allocate(0x201, 3);
  EXPECT_EQ(c.error, 0);
  EXPECT_EQ(c.segment, a);
}

TEST_F(ArenaTest, ResizeGrowsIntoAFreeNeighbourAndShrinks) {
  uint16_t a = arena.allocate(0x100, 1).segment;
  uint16_t total = arena.largest_free();
  EXPECT_EQ(arena.resize(a, 0x40).error, 0);
  EXPECT_EQ(arena.size(a), 0x40);
  AllocResult grow = arena.resize(a, 0xFFFF);
  EXPECT_EQ(grow.error, kErrorNoMemory);
  EXPECT_EQ(grow.largest, total + 0x100 + 1);
  EXPECT_EQ(arena.resize(a, grow.largest).error, 0);
  EXPECT_EQ(arena.largest_free(), 0);
  EXPECT_TRUE(arena.valid());
}

TEST_F(ArenaTest, FreeOfAnAddressThatIsNoBlockFails) {
  arena.allocate(0x10, 1);
  EXPECT_EQ(arena.free(0x1005), kErrorBadBlock);
}

TEST_F(ArenaTest, ADamagedChainIsReportedNotFollowed) {
  uint16_t a = arena.allocate(0x10, 1).segment;
  memory.write8(linear(a - 1, 0), 'X');
  EXPECT_FALSE(arena.valid());
  EXPECT_EQ(arena.allocate(1, 1).error, kErrorArenaTrashed);
}

TEST_F(ArenaTest, FreeOwnedByReleasesEveryBlockOfAProcess) {
  arena.allocate(0x10, 7);
  arena.allocate(0x10, 8);
  arena.allocate(0x10, 7);
  uint16_t before = arena.largest_free();
  arena.free_owned_by(7);
  EXPECT_GT(arena.largest_free(), before);
  EXPECT_TRUE(arena.valid());
}

}  // namespace
}  // namespace platform
