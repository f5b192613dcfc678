#include "platform/memory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

TEST(Memory, DisplayChangesCountWritesThatChangeDisplayMemory) {
  struct Case {
    const char* what;
    void (*write)(Memory&);
    bool counts;
  };
  const Case cases[] = {
      {"a byte outside display memory", [](Memory& m) { m.write8(0xAFFFF, 1); }, false},
      {"a byte past it", [](Memory& m) { m.write8(0xC0000, 1); }, false},
      {"a new character on the colour page", [](Memory& m) { m.write8(0xB8000, 'A'); }, true},
      {"the same character again", [](Memory& m) { m.write8(0xB8000, 0); }, false},
      {"a word on the mono page", [](Memory& m) { m.write16(0xB0FFF, 0x0741); }, true},
      {"a word with its old value", [](Memory& m) { m.write16(0xB8002, 0x0000); }, false},
      {"a block over the last page", [](Memory& m) { m.fill(0xBF000, 0x2000, 0); }, true},
      {"a copy ending at its first byte",
       [](Memory& m) { m.copy_in(0xAFFFF, std::vector<uint8_t>{0, 0}); }, true},
      {"a view that may be written", [](Memory& m) { m.view(0xB8000, 4000); }, true},
      {"a view to read", [](Memory& m) { std::as_const(m).view(0xB8000, 4000); }, false},
  };
  for (const Case& c : cases) {
    Memory m;
    uint64_t before = m.display_changes();
    c.write(m);
    EXPECT_EQ(m.display_changes() != before, c.counts) << c.what;
  }
}

}  // namespace
}  // namespace platform

namespace {

constexpr platform::Field<uint8_t> kByteField{0x02};
constexpr platform::Field<uint16_t> kWordField{0x04};
constexpr platform::Field<platform::FarPtr> kFarField{0x08};

// A field is read and written as its own type only: a word field handed to
// the byte accessors, or given a far pointer, does not compile.
template <class F>
concept ReadsAsByte = requires(const platform::Memory& m, F f) { m.read8(f); };
template <class F, class V>
concept SetsFrom = requires(platform::Memory& m, F f, V v) { m.set(platform::FarPtr{}, f, v); };
static_assert(!ReadsAsByte<platform::Field<uint16_t>>);
static_assert(SetsFrom<platform::Field<uint16_t>, uint16_t>);
static_assert(!SetsFrom<platform::Field<uint16_t>, platform::FarPtr>);
static_assert(!SetsFrom<platform::Field<platform::FarPtr>, uint16_t>);
static_assert(std::is_same_v<decltype(std::declval<platform::Memory&>().get(platform::FarPtr{}, kWordField)), uint16_t>);

}  // namespace

TEST(Memory, FieldsReadAndWriteAtTheirOffsetInTheirWidth) {
  platform::Memory m;
  const platform::FarPtr at{0x1234, 0};
  const uint32_t record = platform::linear(at);
  m.set(at, kByteField, 0xAB);
  m.set(at, kWordField, 0xBEEF);
  m.set(at, kFarField, {0x5678, 0x9ABC});
  EXPECT_EQ(m.read8(record + 2), 0xAB);
  EXPECT_EQ(m.read8(record + 3), 0x00);  // a byte field writes one byte
  EXPECT_EQ(m.read16(record + 4), 0xBEEF);
  EXPECT_EQ(m.read_far(record + 8), (platform::FarPtr{0x5678, 0x9ABC}));
  EXPECT_EQ(m.get(at, kWordField), 0xBEEF);
  constexpr platform::FieldArray<uint16_t, 4> kWords{0x10};
  m.set(at, kWords.at(2), 0x1122);
  EXPECT_EQ(m.read16(record + 0x14), 0x1122);
}

// A field keeps to its record's segment as every 8086 access does: bytes
// past offset FFFFh come from offset 0 of that segment, whatever the width,
// and the next segment is never touched.
TEST(Memory, AFieldWrapsInsideItsSegment) {
  platform::Memory m;
  const platform::FarPtr end{0x2000, 0xFFFC};
  const uint32_t next_segment = platform::linear(0x2000, 0) + 0x10000;
  m.set(end, kWordField, 0xBEEF);  // offset 0000h of the segment
  m.set(end, platform::Field<uint16_t>{3}, 0x1234);  // FFFFh and 0000h
  EXPECT_EQ(m.read8(0x2000, 0xFFFF), 0x34);
  EXPECT_EQ(m.read8(0x2000, 0x0000), 0x12);
  m.set(end, platform::Field<platform::FarPtr>{2}, {0x5678, 0x9ABC});  // FFFEh to 0001h
  EXPECT_EQ(m.get(end, platform::Field<platform::FarPtr>{2}), (platform::FarPtr{0x5678, 0x9ABC}));
  EXPECT_EQ(m.read16(0x2000, 0x0000), 0x5678);
  m.set(end, platform::Field<uint32_t>{2}, 0x11223344u);
  EXPECT_EQ(m.get(end, platform::Field<uint32_t>{2}), 0x11223344u);
  EXPECT_EQ(m.read16(0x2000, 0x0000), 0x1122);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(m.read8(next_segment + i), 0) << "byte " << i << " of the next segment";
}

// A program file or a copy of a segment holds the same records as guest
// memory: its fields are read and written little-endian at their width, and a
// field that does not lie wholly in the buffer is an error, never a read past
// its end.
TEST(Memory, FieldsOfARecordInAByteBuffer) {
  std::vector<uint8_t> file(16, 0);
  const uint16_t origin = 0x100;  // the file starts at offset 100h of its segment
  platform::write_field(std::span(file), origin, platform::Field<uint16_t>{0x104}, 0xBEEF);
  platform::write_field(std::span(file), origin, platform::Field<uint32_t>{0x108}, 0x11223344u);
  platform::write_field(std::span(file), origin, platform::Field<platform::FarPtr>{0x10C}, {0x5678, 0x9ABC});
  EXPECT_EQ(file[4], 0xEF);
  EXPECT_EQ(file[5], 0xBE);
  EXPECT_EQ(file[8], 0x44);
  EXPECT_EQ(file[11], 0x11);
  EXPECT_EQ(file[12], 0xBC);  // the offset word first, then the segment
  EXPECT_EQ(file[15], 0x56);
  EXPECT_EQ(platform::read_field(std::span<const uint8_t>(file), origin, platform::Field<uint16_t>{0x104}), 0xBEEF);
  EXPECT_EQ(platform::read_field(std::span<const uint8_t>(file), origin, platform::Field<platform::FarPtr>{0x10C}),
            (platform::FarPtr{0x5678, 0x9ABC}));

  const struct {
    const char* name;
    uint16_t offset;
  } outside[] = {
      {"before the buffer", 0x0FF},
      {"its last byte past the end", 0x10F},
      {"wholly past the end", 0x200},
  };
  for (const auto& c : outside) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(platform::read_field(std::span<const uint8_t>(file), origin, platform::Field<uint16_t>{c.offset}),
                 std::out_of_range);
    EXPECT_THROW(platform::write_field(std::span(file), origin, platform::Field<uint16_t>{c.offset}, 1),
                 std::out_of_range);
  }
  EXPECT_EQ(file, (std::vector<uint8_t>{0, 0, 0, 0, 0xEF, 0xBE, 0, 0, 0x44, 0x33, 0x22, 0x11, 0xBC, 0x9A, 0x78, 0x56}));
}
