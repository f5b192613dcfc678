// "N" and "=": text lines in the CurrentWindow and the colours.

#include <gtest/gtest.h>

#include "interp/core/layout.h"
#include "script_run.h"
#include "text_fixture.h"
#include "platform/bios/bios_calls.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

TEST(TextLine, RowsColumnsAndTheirDefaults) {
  struct Step {
    const char* line;
    int row, column;        // where the text is expected, -1: nowhere
    const char* text;
    uint8_t b, c, d, e;
  };
  const Step steps[] = {
      {"NA5,,Hello", 5, 37, "Hello", 5, 37, 5, 42},
      {"NA,+0,World", 6, 37, "World", 6, 37, 6, 42},  // the row after, the same column
      {"NA,+2,ab", 7, 39, "ab", 7, 39, 7, 41},
      {"NA3,10", 3, 10, "", 3, 10, 3, 10},  // the line ends in the column field: an empty text
      {"NA3,10,  x", 3, 10, "  x", 3, 10, 3, 13},  // leading blanks belong to the text
      {"NA25,0,x", -1, 0, "", 25, 0, 3, 13},  // below the window: D and E stay
      {"NA,0,y", -1, 0, "", 26, 0, 3, 13},
      {"NA3,80,x", -1, 0, "", 3, 80, 3, 80},
      {"NA3,79,xyz", 3, 79, "x", 3, 79, 3, 80},
      {"N", 4, 40, "", 4, 40, 4, 40},  // nothing after the letter: empty variant, fields and text
      {"NZ9,1,q~", 9, 1, "q%", 9, 1, 9, 3},
  };
  TextFixture f;
  f.state().set_variable_low('B', 4);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    f.run(s.line);
    if (s.row >= 0) {
      EXPECT_EQ(f.text(s.row, s.column, int(std::string(s.text).size())), s.text);
    }
    EXPECT_EQ(f.var('B'), s.b);
    EXPECT_EQ(f.var('C'), s.c);
    EXPECT_EQ(f.var('D'), s.d);
    EXPECT_EQ(f.var('E'), s.e);
  }
  EXPECT_EQ(f.text(1, 0, 1), " ");  // row 26 wraps nowhere
}

TEST(TextLine, NothingPastTheLinesEndIsRead) {
  for (const char* stale : {"A5,5,zz", "C"}) {
    SCOPED_TRACE(stale);
    TextFixture f;
    f.state().set_variable_low('B', 4);
    f.set_line(script_bytes(std::string("N") + stale));
    f.state().set_byte(f.state().line_work_buffer() + 1, 0);  // the line is "N"; the rest is stale
    f.state().set(interp::layout::kCommandLetter, 'N');
    f.state().set_argument_pointer(uint16_t(f.state().line_work_buffer() + 1));
    f.engine->commands()[size_t('N' - '0')](*f.engine);
    EXPECT_EQ(f.read_offset(), 1);
    EXPECT_EQ(f.var('B'), 5);
    EXPECT_EQ(f.var('C'), 40);
    EXPECT_EQ(f.text(5, 0, 80), std::string(80, ' '));
  }
}

TEST(TextLine, VariantsAndStringExpressions) {
  TextFixture f;
  f.state().set_variable_low('I', 0x1E);
  f.state().set_variable_low('J', 0x4F);
  f.show(3, 10, "abcd");
  f.run("NC3,10,1x22");
  EXPECT_EQ(f.text(3, 10, 4), "abcd");
  EXPECT_EQ(f.attr(3, 10), 0x1E);
  EXPECT_EQ(f.attr(3, 11), 0x07);
  EXPECT_EQ(f.attr(3, 12), 0x4F);
  EXPECT_EQ(f.attr(3, 13), 0x4F);

  f.run("NA4,0,{UPPER}|shout| {MID}|Hello|2,3{CHR}33");
  EXPECT_EQ(f.text(4, 0, 10), std::string("SHOUT ell!") );
  EXPECT_EQ(f.var('E'), 10);

  f.run("NA5,0,{xE0}");
  EXPECT_EQ(uint8_t(f.text(5, 0, 1)[0]), 0xE0);  // a text line writes shadow codes as they are

  uint64_t clicks = f.t.machine->speaker().clicks();
  f.run("NB6,0,typed");
  EXPECT_EQ(f.text(6, 0, 5), "typed");
  EXPECT_EQ(f.t.machine->speaker().clicks() - clicks, 5u);
}

TEST(TextLine, AMenuTextOverSeveralRows) {
  ScriptRun run = run_source(
      "=C7,1\n"
      "NA8,,Choose a book:\n"
      "NA,+0,A  First\n"
      "NA,+0,B  Second\n"
      "NA,+0,C  Third\n");
  std::vector<std::string> rows(run.rows.begin() + 8, run.rows.begin() + 12);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "                                 Choose a book:",
                      "                                 A  First",
                      "                                 B  Second",
                      "                                 C  Third",
                  }));
}

struct ColourCase {
  const char* line;
  bool mono;
  uint8_t i, j;  // TextColour and AccentColour afterwards (both 17h and 40h before)
  uint8_t border;
};

const ColourCase kColourCases[] = {
    {"=A,,4", false, 0x17, 0x40, 0},
    {"=A,,5", false, 0x17, 0x50, 0},
    {"=A", false, 0x17, 0x40, 0},
    {"=A0,15", true, 0xF0, 0x40, 0},
    {"=A0,15,,3", true, 0xF0, 0x40, 0},  // no border field on a monochrome display
    {"=A0,15,,3", false, 0xF0, 0x40, 3},
    {"=A,,,0", false, 0x17, 0x40, 0},
    {"=A+1,-1,+2", false, 0x08, 0x60, 0},
    {"=A{AND}3,{MOD}2", false, 0x17, 0x40, 0},  // fields reported empty
    {"=A30", false, 0x1E, 0x40, 0},             // only the low nibble
    {"=C14,1,0", false, 0x1E, 0x00, 0},
    {"=D", false, 0x17, 0x47, 0},  // the foreground of TextColour, its own background
    {"=", false, 0x17, 0x47, 0},
    {"=D2,3", false, 0x17, 0x32, 0},
    {"=D,3", false, 0x17, 0x37, 0},
    {"=D+1", false, 0x17, 0x48, 0},
};

TEST(Colours, FieldsSetTheNibbles) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.line);
    TextFixture f;
    if (c.mono) f.monochrome();
    f.run(c.line);
    EXPECT_EQ(f.var('I'), c.i);
    EXPECT_EQ(f.var('J'), c.j);
    EXPECT_EQ(f.t.machine->video().border(), c.border);
  }
}

TEST(Colours, ClearThePageOrTheWindow) {
  TextFixture f;
  for (int r = 0; r < 25; ++r) f.show(r, 0, std::string(80, 'o'), 0x1F);
  platform::bios::set_cursor(*f.t.machine, 0, 0x0A0A);
  f.window(10, 5, 20, 3);
  f.run("=C14,1,0");
  EXPECT_EQ(f.text(5, 10, 20), std::string(20, ' '));
  EXPECT_EQ(f.attr(7, 29), 0x1E);
  EXPECT_EQ(f.text(5, 9, 1), "o");
  EXPECT_EQ(f.text(8, 10, 1), "o");
  EXPECT_EQ(f.text(7, 30, 1), "o");

  // A window past the screen's corner clears what it covers of the screen.
  f.window(70, 22, 20, 10);
  f.run("=C");
  EXPECT_EQ(f.text(24, 70, 10), std::string(10, ' '));
  EXPECT_EQ(f.text(22, 69, 1), "o");

  f.window(10, 5, 20, 3);
  f.run("=B");
  for (int row = 0; row < 25; ++row) {
    ASSERT_EQ(f.text(row, 0, 80), std::string(80, ' ')) << row;
    ASSERT_EQ(f.attr(row, 79), 0x07);
  }
  EXPECT_EQ(f.t.machine->video().cursor(0), (platform::CursorPosition{0, 0}));
  EXPECT_EQ(f.state().get(L::kWindowWidth), 20);  // the window stays current
  EXPECT_EQ(f.var('I'), 0x1E);
}

TEST(TextModules, EachBuildHasExactlyItsCommands) {
  TextFixture chooser("chooser1");
  TextFixture info("diskinfo");
  for (TextFixture* f : {&chooser, &info}) {
    EXPECT_NE(f->engine->commands()[size_t('N' - '0')], nullptr);
    EXPECT_NE(f->engine->commands()[size_t('=' - '0')], nullptr);
    EXPECT_NE(f->engine->links().put_text, nullptr);
    EXPECT_NE(f->engine->links().eval_string_expression, nullptr);
  }
  EXPECT_NE(chooser.engine->links().box_arm_bits, nullptr);
  EXPECT_EQ(info.engine->links().box_arm_bits, nullptr);
  interp::EngineTables bare = interp::tables_for(interp::kRequiredModules);
  EXPECT_EQ(bare.commands[size_t('N' - '0')], nullptr);
  EXPECT_EQ(bare.commands[size_t('=' - '0')], nullptr);
  EXPECT_EQ(bare.links.put_text, nullptr);
  EXPECT_EQ(bare.links.eval_string_expression, nullptr);
}

}  // namespace
}  // namespace interp_test
