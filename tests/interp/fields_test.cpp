// Number fields: the field reader's values, empty reports and read positions.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "interp/core/fields.h"
#include "tools/scriptc/script_compiler.h"

namespace interp_test {

std::vector<uint8_t> script_bytes(const std::string& text) {
  std::string error;
  auto bytes = scriptc::compile_line(text, error);
  EXPECT_TRUE(bytes.has_value()) << error;
  return bytes.value_or(std::vector<uint8_t>{});
}

namespace {

struct FieldCase {
  const char* field;  // script text, tokens in braces
  uint16_t value;
  bool empty;
  int read_offset;  // where the read position stands afterwards
};

// Previous value 10, default 99 throughout.
const FieldCase kFieldCases[] = {
    {",5", 99, true, 1},
    {"", 99, true, 0},
    {"  ", 99, true, 2},
    {"7", 7, false, 1},
    {"+1", 11, false, 2},
    {"-1", 9, false, 2},
    {"-11", 65535, false, 3},
    {"*3", 30, false, 2},
    {"/4", 514, false, 2},
    {"/0", 0, false, 2},
    {"{MOD}5", 99, true, 2},
    {"{AND}5,", 99, true, 3},
    {"7{MOD}0", 0, false, 3},
    {"100/7{MOD}5", 4, false, 7},
    {"3+ 5", 3, false, 1},
    {"x", 99, true, 0},
    {"12,34", 12, false, 3},
    {"3 4", 3, false, 3},
    {"2+3*4", 14, false, 5},
    {"8/2*3", 12, false, 5},
    {"10-3-2", 5, false, 6},
    {"1+2{AND}3", 3, false, 5},
    {"2*3+4*5", 26, false, 7},
    {"20-30", 65526, false, 5},
    {"65536", 0, false, 5},
    {"6{XOR}3{OR}8", 13, false, 5},
    {"{VAR}H", 1, false, 2},
    {"{VAR}I+1", 0x18, false, 4},
    {"{VAR}]", 0, false, 2},
    {"{LEN}ABC{END}", 3, false, 5},
    {"{LEN}{END}", 0, false, 2},
    {"{LEN}ABC", 3, false, 4},  // no F7h: the text ends at the line end
    {"{ASC}A{END}", 65, false, 3},
    {"{ASC}{END},", 0, false, 3},  // an empty text gives 0
    {"{ASC}AB{END}+1", 66, false, 6},
    {"{VAL}12AB{END}", 12, false, 6},
    {"{VAL} 12{END}", 0, false, 5},
    {"{POS}Hello{END}ll{END}", 3, false, 10},
    {"{POS}Hello{END}LL{END}", 3, false, 10},
    {"{POS}Hello{END}xy{END}", 0, false, 10},
    {"{POS}{END}a{END}", 0, false, 4},
    {"{POS}Hello{END}{END}", 0, false, 8},
    {"{POS}Hi{END}Hit{END}", 0, false, 8},
    // The TermStack holds five terms: a sixth is left unread and ends the field.
    {"1+1+1+1+1+1", 5, false, 9},
};

TEST(NumberFields, FieldCases) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.field);
    EngineFixture f;
    f.set_line(script_bytes(c.field));
    interp::FieldValue v = interp::parse_field(*f.engine, 10, 99);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.empty, c.empty);
    EXPECT_EQ(f.read_offset(), c.read_offset);
  }
}

TEST(NumberFields, ALengthTextOf80BytesOrMoreGivesItsTrueLength) {
  EngineFixture f;
  f.set_line(script_bytes("{LEN}" + std::string(120, 'a') + "{END},7"));
  EXPECT_EQ(interp::parse_field(*f.engine, 0, 0).value, 120);
  EXPECT_EQ(interp::parse_field(*f.engine, 0, 0).value, 7);
}

TEST(NumberFields, AFieldThatCannotStartLeavesTheReadPositionBeforeIt) {
  EngineFixture f;
  f.set_line(script_bytes("5,+x"));
  EXPECT_EQ(interp::parse_number(*f.engine).value, 5);
  interp::FieldValue second = interp::parse_field(*f.engine, 10, 99);
  EXPECT_TRUE(second.empty);
  EXPECT_EQ(f.read_offset(), 2);  // the "+" is the next to be read
}

TEST(NumberFields, RowAndColumn) {
  struct Case {
    uint8_t letter;
    const char* fields;
    uint8_t row, column;
  };
  const Case cases[] = {
      {'N', ",", 5, 0xFF},   // an "N" line's empty row is the row after B
      {'5', ",", 4, 0xFF},   // other commands keep B
      {'N', ",+0", 5, 10},   // the previous column again
      {'5', "+2,-3", 6, 7},
      {'N', "3,7", 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    EngineFixture f;
    f.state().set_variable('B', 0x0104);
    f.state().set_variable('C', 10);
    f.state().set(interp::layout::kCommandLetter, c.letter);
    f.set_line(script_bytes(c.fields));
    interp::parse_row_col(*f.engine);
    EXPECT_EQ(f.state().get(interp::layout::kOutputRow), c.row);
    EXPECT_EQ(f.state().variable('B'), 0x0100 | c.row);  // the high byte is kept
    EXPECT_EQ(f.state().variable_low('C'), c.column);
  }
}

TEST(NumberFields, SizeCarriesTheWidthOver) {
  EngineFixture f;
  f.set_line(script_bytes("30,"));
  interp::parse_size(*f.engine);
  EXPECT_EQ(f.state().get(interp::layout::kCurrentWidth), 30);
  EXPECT_EQ(f.state().get(interp::layout::kBoxHeight), 5);
  f.set_line(script_bytes(",300"));
  interp::parse_size(*f.engine);
  EXPECT_EQ(f.state().get(interp::layout::kCurrentWidth), 30);
  EXPECT_EQ(f.state().get(interp::layout::kBoxHeight), 300);  // the whole word
  EXPECT_EQ(f.state().get(interp::layout::kCurrentHeight), 5);
}

}  // namespace
}  // namespace interp_test
