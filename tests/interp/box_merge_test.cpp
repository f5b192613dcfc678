// BoxArmBits and the merge of box lines with the lines on the screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "interp/modules/box_merge.h"
#include "interp/modules/text_output.h"
#include "text_fixture.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

TEST(BoxArmBits, EveryCharacterHasItsOwnByteAndFindsItselfBack) {
  std::set<uint8_t> seen;
  for (int c = 0; c < 256; ++c) {
    std::optional<uint8_t> bits = interp::box_arm_bits_of(uint8_t(c));
    if (c < 0xB3 || c > 0xDA) {
      EXPECT_FALSE(bits) << c;
      continue;
    }
    ASSERT_TRUE(bits) << c;
    EXPECT_TRUE(seen.insert(*bits).second) << c;
    // A double bit only with its arm.
    EXPECT_EQ((*bits >> 4) & ~*bits & 0x0F, 0) << c;
    EXPECT_EQ(interp::box_char_of_arms(*bits), uint8_t(c));
  }
  EXPECT_FALSE(interp::box_char_of_arms(0x00));
  EXPECT_FALSE(interp::box_char_of_arms(0x6A));  // double corner arms with a single left arm
}

struct MergeCase {
  uint8_t text, screen, result;
};

const MergeCase kMergeCases[] = {
    {0xC4, 0xB3, 0xC5},  // ─ over │: ┼
    {0xCD, 0xB3, 0xD8},  // ═ over │: ╪
    {0xC4, 0xBA, 0xD7},  // ─ over ║: ╫
    {0xDA, 0xC4, 0xC2},  // ┌ over ─: ┬
    {0xD9, 0xDA, 0xC5},  // ┘ over ┌: ┼
    {0xC9, 0xBB, 0xCB},  // ╔ over ╗: ╦
    {0xC9, 0xC4, 0xC9},  // ╔ over ─: no join, the greater byte stays
    {0xC4, 0xC9, 0xC9},  // ─ over ╔: ╔ stays
    {'A', 0xC4, 0xC4},   // no line: the cell stays
    {'A', 'x', 'x'},
    {0xC4, 'A', 0xC4},   // a line over text: written
    {0xDB, 0xB3, 0xB3},  // the full block draws no line
    {0xB3, 0xDB, 0xB3},
    {0xC4, 0xC4, 0xC4},
};

TEST(BoxMerge, JoinsLinesWithTheScreenKeepingAttributes) {
  for (const MergeCase& c : kMergeCases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.text) << " over " << int(c.screen));
    TextFixture f;
    f.show(3, 5, std::string(1, char(c.screen)), 0x2C);
    f.state().set(L::kMergeFlag, interp::kMergeBit);
    char token[8];
    std::snprintf(token, sizeof token, "{x%02X}", c.text);
    f.run(std::string("NA3,5,") + token);
    EXPECT_EQ(uint8_t(f.text(3, 5, 1)[0]), c.result);
    EXPECT_EQ(f.attr(3, 5), 0x2C);
    EXPECT_EQ(f.var('E'), 6);
  }
}

TEST(BoxMerge, ARowOfLinesOverAFrame) {
  TextFixture f;
  f.show(1, 0, "\xDA\xC4\xC4\xC4\xBF");
  f.state().set(L::kMergeFlag, interp::kMergeBit);
  uint16_t at = f.state().line_work_buffer();
  std::string row = "\xB3 x \xB3";
  for (size_t i = 0; i <= row.size(); ++i) f.state().set_byte(uint16_t(at + i), i < row.size() ? uint8_t(row[i]) : 0);
  f.state().set(L::kOutputText, at);
  f.state().set(L::kOutputRow, 1);
  f.state().set_variable_low('C', 0);
  interp::put_text(*f.engine);
  EXPECT_EQ(f.text(1, 0, 5), "\xC3\xC4\xC4\xC4\xB4");  // ├───┤
}

TEST(BoxMerge, ABuildWithoutTheModuleWritesPlainly) {
  // The information program has no boxes and so no merging; should the flag
  // be set, its text output writes the line as it is.
  TextFixture f("diskinfo");
  f.show(3, 5, "\xB3");
  f.state().set(L::kMergeFlag, interp::kMergeBit);
  f.run("NA3,5,{xC4}");
  EXPECT_EQ(uint8_t(f.text(3, 5, 1)[0]), 0xC4);
}

}  // namespace
}  // namespace interp_test
