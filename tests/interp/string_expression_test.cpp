// String expressions: quoted items and the five string functions, rewritten
// in place in the line copy.

#include <gtest/gtest.h>

#include "interp/modules/string_expressions.h"
#include "text_fixture.h"

namespace interp_test {
namespace {

struct StringCase {
  const char* text;      // script text, tokens in braces
  const char* expected;  // the value, up to its NUL
};

const StringCase kStringCases[] = {
    {"  'Hello' world", "  Hello world"},
    {"'Hello' 'world'", "Hello world"},
    {"'it''s'", "its"},
    {"\"double\"'single'", "doublesingle"},
    {"x 'q' {UPPER}|y|", "x 'q' \xF9|y|"},
    {"{UPPER}|Hello 1a|", "HELLO 1A"},
    {"{LOWER}|HeLLo|", "hello"},
    {"{TRIM}|  a b  |!", "a b!"},
    {"{TRIM}|   |", ""},
    {"{CHR}65", "A"},
    {"{CHR}65,{CHR}66", "AB"},
    {"{CHR}65,rest", "Arest"},
    {"{CHR}65 rest", "A rest"},
    {"{CHR}{VAR}H+64", "A"},
    {"{CHR},", ""},
    {"{MID}|Hello|2,3", "ell"},
    {"{MID}|Hello|2,0", "ello"},
    {"{MID}|Hello|2", "ello"},
    {"{MID}|Hello|9,2", ""},
    {"{MID}|Hello|5,9", "o"},
    {"{MID}|Hello|1+1,{LEN}ab{END}", "el"},
    {"{UPPER}\"abc\"  {LOWER}\"DEF\"", "ABC  def"},
    {"'x", "x"},
    {"'{UPPER}|a|'", "\xF9|a|"},  // tokens inside quotes are ordinary bytes
    {"'a' tail 'b'", "a tail 'b'"},
    {"", ""},
    {"   ", "   "},
    // Sound meanings for texts the scripts never hold:
    {"{UPPER}|abc", "ABC"},      // closing delimiter missing: the text ends with the line
    {"{UPPER}", ""},             // token at the end of the line
    {"{MID}", ""},
    {"{MID}|Hello|0,2", "He"},   // start 0 counts as 1
    {"{MID}|Hello", "Hello"},    // no fields: from the start to the end
    {"{CHR}x", ""},              // a NUL, then the rest after the token behind it
};

TEST(StringExpressions, ValuesInPlace) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.text);
    TextFixture f;
    f.set_line(script_bytes(c.text));
    uint16_t at = f.state().line_work_buffer();
    uint16_t result = interp::eval_string_expression(*f.engine, at);
    EXPECT_EQ(result, at);
    std::string value;
    for (uint16_t p = result; f.state().byte(p) != 0; ++p) value.push_back(char(f.state().byte(p)));
    EXPECT_EQ(value, c.expected);
  }
}

TEST(StringExpressions, CharacterZeroEndsTheValue) {
  TextFixture f;
  f.set_line(script_bytes("a{CHR}0,b"));
  interp::eval_string_expression(*f.engine, f.state().line_work_buffer());
  EXPECT_EQ(f.state().byte(f.state().line_work_buffer() + 1), 0xF6);  // plain text stays
  f.set_line(script_bytes("{CHR}0,{CHR}66"));
  uint16_t at = interp::eval_string_expression(*f.engine, f.state().line_work_buffer());
  EXPECT_EQ(f.state().byte(at), 0);
  EXPECT_EQ(f.state().byte(uint16_t(at + 1)), 'B');
}

TEST(StringExpressions, LetterCase) {
  EXPECT_EQ(interp::upper_letter('a'), 'A');
  EXPECT_EQ(interp::upper_letter('{'), '{');
  EXPECT_EQ(interp::lower_letter('Z'), 'z');
  EXPECT_EQ(interp::lower_letter('@'), '@');
  EXPECT_EQ(interp::lower_letter(0xC4), 0xC4);
}

}  // namespace
}  // namespace interp_test
