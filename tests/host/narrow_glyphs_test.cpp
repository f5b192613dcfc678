#include "host/narrow_glyphs.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(NarrowGlyphs, LocaleNamesWithUtf8) {
  struct Case {
    const char* name;
    bool utf8;
  };
  const Case cases[] = {
      {"C.UTF-8", true},      {"C.utf8", true},        {"en_GB.UTF-8", true},
      {"de_DE.utf8@euro", true}, {"C", false},         {"POSIX", false},
      {"en_US.ISO-8859-1", false}, {"en_US", false},   {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(locale_name_is_utf8(c.name), c.utf8) << c.name;
}

TEST(NarrowGlyphs, LinesTakeTheAlternateSetAndTheRestTheNearestAscii) {
  struct Case {
    uint8_t cp437;
    char alternate, ascii;
  };
  const Case cases[] = {
      {'A', 0, 'A'},      {' ', 0, ' '},      {0x00, 0, ' '},     {0xDA, 'l', '+'},
      {0xC9, 'l', '+'},   {0xCD, 'q', '-'},   {0xBA, 'x', '|'},   {0xCE, 'n', '+'},
      {0xB1, 'a', ':'},   {0xDB, '0', '#'},   {0x19, '.', 'v'},   {0x1E, '-', '^'},
      {0xF8, 'f', '\''},  {0x82, 0, 'e'},     {0x99, 0, 'O'},     {0xE1, 0, 'B'},
      {0xFF, 0, ' '},     {0x7F, 0, '^'},
  };
  for (const Case& c : cases) {
    NarrowGlyph g = narrow_glyph(c.cp437);
    EXPECT_EQ(g.alternate, c.alternate) << std::hex << int(c.cp437);
    EXPECT_EQ(g.ascii, c.ascii) << std::hex << int(c.cp437);
  }
  for (int b = 0; b < 256; ++b) {
    NarrowGlyph g = narrow_glyph(uint8_t(b));
    EXPECT_GE(g.ascii, 0x20) << b;
    EXPECT_LT(g.ascii, 0x7F) << b;
  }
}

}  // namespace
}  // namespace host
