// put_text: placing, centring and cutting in the CurrentWindow, the output
// modes, the paint rules, the shadow glyphs and the typewriter.

#include <gtest/gtest.h>

#include "interp/modules/text_output.h"
#include "text_fixture.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

// Passes its arguments the way put_text takes them, through engine state: the string goes into the
// line work buffer, kOutputText points at it, and the column travels in the low byte of variable
// C, which put_text may replace with the column it really used.
void put(TextFixture& f, const std::string& text, uint8_t row, uint8_t column) {
  uint16_t at = f.state().line_work_buffer();
  for (size_t i = 0; i < text.size(); ++i) f.state().set_byte(uint16_t(at + i), uint8_t(text[i]));
  // No length is passed on, so this zero byte marks where the text ends; without it, characters
  // from a longer earlier text would follow.
  f.state().set_byte(uint16_t(at + text.size()), 0);
  f.state().set(L::kOutputText, at);
  f.state().set(L::kOutputRow, row);
  f.state().set_variable_low('C', column);
  interp::put_text(*f.engine);
}

// One call of put_text in a given window. For example, "Hello" centred in 80 columns starts at (80
// - 5) / 2 = 37, so C becomes 37 and E, the column after the text, 42.
struct PlaceCase {
  const char* name;
  interp::ScreenRect window;
  std::string text;
  // Both count from the window's corner; column 0xFF asks for centring.
  uint8_t row, column;
  // Absolute screen position, usually one cell left of the text so that a stray write shows.
  // Window row 4, column 3 in a window at left 10, top 2 is screen row 6, column 13, and the check
  // starts at 12.
  int screen_row, screen_column;  // where the expected cells start
  std::string expected;           // the cells there afterwards
  // D is the window row, or 8 when the row lies below the window. E stops at the window's width
  // when the text is cut.
  uint8_t c, d, e;                // variables C, D, E afterwards
};

// Wider than every window below. It must stay defined before kPlaceCases, which copies it during
// initialisation in order of definition.
const std::string k100(100, 'x');

const PlaceCase kPlaceCases[] = {
    {"centred", {0, 0, 80, 25}, "Hello", 5, 0xFF, 5, 36, ".Hello.", 37, 5, 42},
    {"cut at the right edge", {0, 0, 80, 25}, "Hello world", 5, 70, 5, 69, ".Hello worl", 70, 5, 80},
    {"centred and too long", {0, 0, 80, 25}, k100, 2, 0xFF, 2, 0, std::string(80, 'x'), 0, 2, 80},
    {"row below the window", {0, 0, 80, 25}, "x", 25, 0, 24, 0, "..", 0, 8, 0},
    {"column past the window", {0, 0, 80, 25}, "x", 3, 80, 3, 78, "..", 80, 3, 80},
    {"last column", {0, 0, 80, 25}, "xyz", 3, 79, 3, 78, ".x", 79, 3, 80},
    {"last column, nothing wraps", {0, 0, 80, 25}, "xyz", 3, 79, 4, 0, "..", 79, 3, 80},
    {"centred in a window", {10, 2, 42, 10}, k100, 1, 0xFF, 3, 9, "." + std::string(42, 'x') + ".", 0, 1, 42},
    {"window row and column", {10, 2, 42, 10}, "ab", 4, 3, 6, 12, ".ab.", 3, 4, 5},
    {"below a small window", {10, 2, 42, 3}, "ab", 3, 0, 5, 10, "..", 0, 8, 0},
    {"tilde shows as percent", {0, 0, 80, 25}, "50~ off", 1, 0, 1, 0, "50% off.", 0, 1, 7},
    // A window reaching past the screen's edge: its cells off the screen are
    // left out; C, D and E still count in the window.
    {"window past the right edge", {70, 0, 20, 5}, "abcdefghij", 1, 5, 1, 74, ".abcde", 5, 1, 15},
    {"nothing wraps to the next row", {70, 0, 20, 5}, "abcdefghij", 1, 5, 2, 0, "....", 5, 1, 15},
    {"window past the bottom edge", {0, 20, 80, 10}, "abc", 7, 4, 24, 0, "........", 4, 7, 7},
};

TEST(PutText, PlacesCentresAndCutsInTheWindow) {
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    for (int r = 0; r < 25; ++r) f.show(r, 0, std::string(80, '.'));
    f.window(c.window.left, c.window.top, c.window.width, c.window.height);
    // A row below the window prints nothing, and its cases expect E to be 0 afterwards, so E needs
    // a known start.
    f.state().set_variable_low('E', 0);
    put(f, c.text, c.row, c.column);
    EXPECT_EQ(f.text(c.screen_row, c.screen_column, int(c.expected.size())), c.expected);
    EXPECT_EQ(f.var('C'), c.c);
    EXPECT_EQ(f.var('D'), c.d);
    EXPECT_EQ(f.var('E'), c.e);
  }
}

// The 80 by 25 screen takes 4000 bytes. The window reaches column 99, so window row 4, on screen
// row 24, would run on into bytes 4000 to 4039 if it were not cut at column 80. The 0x55 filling
// reveals such a write.
TEST(PutText, NothingIsWrittenOutsideTheTextScreen) {
  TextFixture f;
  for (uint16_t i = 4000; i < 4096; ++i) f.memory().write8(TextFixture::kScreen, i, 0x55);
  f.window(60, 20, 40, 10);
  for (uint8_t row = 0; row < 10; ++row) put(f, std::string(40, 'w'), row, 0);
  for (uint16_t i = 4000; i < 4096; ++i) ASSERT_EQ(f.memory().read8(TextFixture::kScreen, i), 0x55) << i;
  EXPECT_EQ(f.text(24, 60, 20), std::string(20, 'w'));
}

// One call of put_text at row 2, column 10 over prepared cells. When painting or using colour
// codes, the cells keep their characters and only attributes change.
struct ModeCase {
  const char* name;
  uint8_t mode;
  uint8_t paint_only, paint_rule, shadow_flag;
  bool mono;
  std::string screen;  // the cells before, attribute 07h, at row 2 column 10
  std::string text;
  std::string chars;   // the cells' characters afterwards
  std::string attrs;   // per cell: "." 07h, "I" TextColour, "J" AccentColour, "B" shadow_on_background, "S" text_on_shadow
  // Variable E afterwards, counted from column 10. Paint rules 1 and 2 can end before the text
  // does: with rule 2 on "ab cd ", only the b in column 11 is painted, the blank after it ends the
  // run, and E is 11.
  uint8_t e;
};

// With paint rules the z's only set how many cells are visited. On "aB1! " rule 3 picks the
// capital, 4 the small letter, 5 the digit and 6 whatever is not blank.
const ModeCase kModeCases[] = {
    {"plain", 'A', 0, 0, 0, false, "....", "ab", "ab..", "II..", 12},
    {"other letter as plain", 'Z', 0, 0, 1, false, "....", "\xE0", "\xE0...", "I...", 11},
    {"plain keeps shadow codes", 'A', 0, 0, 1, false, "....", "\xE0\xE1", "\xE0\xE1..", "II..", 12},
    {"mode 0 maps shadow codes", 0, 0, 0, 1, false, "....", "\xE0\xE1\xE2\xE3\xE4\xFE", "\xDF\xDC\xDC\xDF\xFF\xFF", "BSBSSS", 16},
    {"mode 0 without shadow", 0, 0, 0, 0, false, "....", "\xE0\xE1\xE2\xE3\xE4", "\x20\xDC\x20\xDF\x20", "IIIII", 15},
    {"mode 0 on a monochrome display", 0, 0, 0, 1, true, "....", "\xE0\xE1q", "\x20\xDCq.", "III.", 13},
    {"colour codes", 'C', 0, 0, 0, false, "abcd", "1122", "abcd", "IIJJ", 14},
    {"other colour codes leave the cell", 'C', 0, 0, 0, false, "abcd", "1x2", "abcd", "I.J.", 13},
    {"paint rule 0", 0, 1, 0, 0, false, "ab d.", "zzzz", "ab d.", "IIII.", 14},
    {"paint rule 1", 0, 1, 1, 0, false, "   ab", "zzzzz", "   ab", "...I.", 13},
    {"paint rule 1 over blanks", 0, 1, 1, 0, false, "     ", "zzz", "     ", ".....", 13},
    {"paint rule 2 looks one cell right", 0, 1, 2, 0, false, " xxxxxy", "zzzzz", " xxxxxy", ".IIIII.", 15},
    {"paint rule 2 stops after the run", 0, 1, 2, 0, false, "ab cd ", "zzzzz", "ab cd ", ".I....", 11},
    {"paint rule 2 passes blanks first", 0, 1, 2, 0, false, "a  cd e", "zzzzzz", "a  cd e", "...II..", 14},
    {"paint rule 3", 0, 1, 3, 0, false, "aB1! ", "zzzzz", "aB1! ", ".I...", 15},
    {"paint rule 4", 0, 1, 4, 0, false, "aB1! ", "zzzzz", "aB1! ", "I....", 15},
    {"paint rule 5", 0, 1, 5, 0, false, "aB1! ", "zzzzz", "aB1! ", "..I..", 15},
    {"paint rule 6", 0, 1, 6, 0, false, "aB1! ", "zzzzz", "aB1! ", "IIII.", 15},
    {"paint rule 7 picks nothing", 0, 1, 7, 0, false, "aB1! ", "zzzzz", "aB1! ", ".....", 15},
    {"colour codes win over painting", 'C', 1, 0, 0, false, "abc", "21", "abc", "JI.", 12},
};

TEST(PutText, OutputModesAndPaintRules) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.name);
    TextFixture f;
    // Changes only the display segment; output still goes to kScreen, where the checks read it.
    // The shadow flag then has no effect.
    if (c.mono) f.monochrome();
    f.state().set_variable_low('I', 0x1E);
    f.state().set_variable_low('J', 0x4F);
    f.state().set(L::kShadowOnBackground, 0x41);
    f.state().set(L::kTextOnShadow, 0x5E);
    f.state().set(L::kOutputMode, c.mode);
    f.state().set(L::kPaintOnly, c.paint_only);
    f.state().set(L::kPaintRule, c.paint_rule);
    f.state().set(L::kShadowFlag, c.shadow_flag);
    f.show(2, 10, c.screen);
    put(f, c.text, 2, 10);
    EXPECT_EQ(f.text(2, 10, int(c.chars.size())), c.chars);
    std::string attrs;
    for (size_t i = 0; i < c.attrs.size(); ++i) {
      uint8_t a = f.attr(2, 10 + int(i));
      // The five attributes differ, so each letter names one source; anything unexpected becomes
      // '?' and fails the comparison.
      attrs.push_back(a == 0x07 ? '.' : a == 0x1E ? 'I' : a == 0x4F ? 'J' : a == 0x41 ? 'B' : a == 0x5E ? 'S' : '?');
    }
    EXPECT_EQ(attrs, c.attrs);
    EXPECT_EQ(f.var('E'), c.e);
  }
}

TEST(PutText, ShadowGlyphTable) {
  struct Case {
    uint8_t in;
    interp::Cell shadow, plain;
  };
  const uint8_t I = 0x1E, B = 0x41, S = 0x5E;
  // DFh and FFh, on either side of the mapped codes, keep their character and TextColour whatever
  // the flag says.
  const Case cases[] = {
      {0xE0, {0xDF, B}, {0x20, I}}, {0xE1, {0xDC, S}, {0xDC, I}}, {0xE2, {0xDC, B}, {0x20, I}},
      {0xE3, {0xDF, S}, {0xDF, I}}, {0xE4, {0xFF, S}, {0x20, I}}, {0xF7, {0xFF, S}, {0x20, I}},
      {0xFE, {0xFF, S}, {0x20, I}}, {0xFF, {0xFF, I}, {0xFF, I}}, {0xDF, {0xDF, I}, {0xDF, I}},
      {'A', {'A', I}, {'A', I}},    {0x00, {0x00, I}, {0x00, I}},
  };
  TextFixture f;
  f.state().set_variable_low('I', I);
  f.state().set(L::kShadowOnBackground, B);
  f.state().set(L::kTextOnShadow, S);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.in));
    // The flag is read at each call, so one engine can serve both columns of the table.
    f.state().set(L::kShadowFlag, 1);
    interp::Cell got = interp::map_shadow_glyph(f.state(), c.in);
    EXPECT_EQ(got.character, c.shadow.character);
    EXPECT_EQ(got.attribute, c.shadow.attribute);
    f.state().set(L::kShadowFlag, 0);
    got = interp::map_shadow_glyph(f.state(), c.in);
    EXPECT_EQ(got.character, c.plain.character);
    EXPECT_EQ(got.attribute, c.plain.attribute);
  }
}

TEST(PutText, TypewriterClicksOncePerCharacterAndWaitsATick) {
  TextFixture f;
  f.state().set(L::kOutputMode, 'B');
  platform::Machine& m = *f.t.machine;
  uint64_t clicks = m.speaker().clicks();
  uint32_t before = m.timer().ticks();
  // An even number of characters matters here: each click inverts the speaker bit, so an odd count
  // would upset the last check.
  put(f, "0123456789", 4, 0);
  EXPECT_EQ(m.speaker().clicks() - clicks, 10u);
  EXPECT_EQ(m.timer().ticks() - before, 10u);
  EXPECT_EQ(f.text(4, 0, 10), "0123456789");
  // Ten inversions leave the speaker bit as it was.
  EXPECT_EQ(m.port_in(platform::kSystemControlPort) & platform::kSpeakerDataBit, 0);
}

// The message fills 32 cells of row 0, its closing blank included, and the line end then moves the
// cursor to the start of row 1.
TEST(PrintMessageLine, AMessageThenALineEnd) {
  TextFixture f;
  interp::print_message_line(*f.engine, L::kMsgStackOverflow);
  EXPECT_EQ(f.text(0, 0, 32), "STACK overflow - task abandoned ");
  EXPECT_EQ(f.t.machine->video().cursor(0), (platform::CursorPosition{1, 0}));
}

}  // namespace
}  // namespace interp_test
