#include "platform/memory.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Memory, AddressesWrapAtOneMegabyteLikeAn8086) {
  Memory m;
  m.write8(0xFFFF, 0x10, 0xAB);  // FFFF:0010 is linear 0
  EXPECT_EQ(m.read8(0), 0xAB);
  EXPECT_EQ(linear(0xFFFF, 0xFFFF), 0x0FFEFu);
  m.write16(0xFFFFF, 0x1234);  // the high byte wraps to address 0
  EXPECT_EQ(m.read8(0xFFFFF), 0x34);
  EXPECT_EQ(m.read8(0), 0x12);
}

TEST(Memory, WordAtSegmentEndWrapsWithinTheSegment) {
  Memory m;
  m.write16(0x2000, 0xFFFF, 0xBEEF);
  EXPECT_EQ(m.read8(0x2000, 0xFFFF), 0xEF);
  EXPECT_EQ(m.read8(0x2000, 0x0000), 0xBE);
  EXPECT_EQ(m.read16(0x2000, 0xFFFF), 0xBEEF);
}

TEST(Memory, EmptyBlocksCopyNothing) {
  Memory m;
  EXPECT_TRUE(m.read_block(0x1234, 0).empty());
  m.copy_in(0x1234, {});
  EXPECT_EQ(m.read8(0x1234), 0);
}

TEST(Memory, BulkOperationsCrossTheTopSafely) {
  Memory m;
  std::vector<uint8_t> data = {1, 2, 3, 4};
  m.copy_in(0xFFFFE, data);
  EXPECT_EQ(m.read8(0xFFFFE), 1);
  EXPECT_EQ(m.read8(0x00001), 4);
  EXPECT_EQ(m.read_block(0xFFFFE, 4), data);
  m.fill(0xFFFFF, 3, 9);
  EXPECT_EQ(m.read8(0x00001), 9);
  EXPECT_TRUE(m.view(0xFFFFF, 2).empty());
  m.write_string(0x500, "ABC");
  EXPECT_EQ(m.read_string(0x500), "ABC");
  EXPECT_EQ(m.read_string(0x500, 2), "AB");
}

}  // namespace
}  // namespace platform
