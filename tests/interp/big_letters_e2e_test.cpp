// Big letters and the marquee end to end: a script compiled with scriptc,
// which binds the fonts, and run headless by bookdisk.

#include <gtest/gtest.h>

#include "menu_dumps.h"

namespace {

using menu_dumps::attrs_at;
using menu_dumps::Dumps;
using menu_dumps::run_script;

// Screen rows with the glyphs' filler cell FFh shown as "_".
std::vector<std::string> glyph_rows(const Dumps& d, size_t first, size_t count) {
  std::vector<std::string> out = menu_dumps::rows(d, first, count);
  for (std::string& line : out) {
    for (size_t at; (at = line.find("\xC2\xA0")) != std::string::npos;) line.replace(at, 2, "_");
  }
  return out;
}

TEST(BigLettersEndToEnd, TitleAndMarquee) {
  Dumps d = run_script("4 1,,11,MENU\n2 5,,70,8,\"Go 1\"\n", "chooser1");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(glyph_rows(d, 1, 3), (std::vector<std::string>{
                               "                                ╓╥╖ ╓─ ╓╖╥ ╥_╥",
                               "                                ║║║ ╟─ ║║║ ║_║",
                               "                                ╨_╨ ╙─ ╨╙╜ ╙─╜",
                           }));
  // The marquee ended with the closing quotation mark's two blank columns
  // at the entry column 75; the small "o" stands a row lower than the "G".
  EXPECT_EQ(glyph_rows(d, 5, 7), (std::vector<std::string>{
                               "                                                          ▄███▄       ▄█▄",
                               "                                                          █_▀▀▀_▄▄    _█_",
                               "                                                          █_██▄█▀▀█▄  _█_",
                               "                                                          █__█_█__█_  _█_",
                               "                                                          ▀███_▀██▀_  ███▄",
                               "                                                          __▀▀▀__▀▀   _▀▀▀",
                               "",
                           }));
  EXPECT_EQ(attrs_at(d, 2, 32, 3), "171717");        // letters in TextColour
  EXPECT_EQ(attrs_at(d, 10, 60, 3), "141414");       // shadow over the background
  EXPECT_EQ(attrs_at(d, 6, 59, 1), "47");            // letter half over the shadow
  EXPECT_EQ(attrs_at(d, 5, 56, 2), "1717");          // the band from column 5 on
}

TEST(BigLettersEndToEnd, SmallLettersOfTheTallFont) {
  // Capitals from the block's first row; every small letter a row lower,
  // its x-height from the lower half of that row and its ascender in the
  // upper half; descenders down to the block's seventh row; each shadow
  // half a row down and one column right.
  Dumps d = run_script("4 1,,8,Big Letters\n4 9,,8,jumpy fox.\n4 17,,8,bdfhkl\n", "chooser1");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(glyph_rows(d, 1, 23), (std::vector<std::string>{
                                "              ███▄             █▄",
                                "              █_▀█__▀▄ ▄▄▄▄▄   █_   _▄▄  _█▄  _█▄  _▄▄  ▄_▄▄ _▄▄▄",
                                "              ███▄▀▀█▄ ██▀██_  █_   █▀▀█▄▀█▀▀▄▀█▀▀▄█▀▀█▄██▀▀_█▀▀▀_",
                                "              █_▀█__█_ ██_██_  █_   █▀▀▀__█_  _█_  █▀▀▀_█_▀  ▀▀▀█▄",
                                "              ███▀_███▄█████_  ████▄▀███▄_▀██▄_▀██▄▀███▄█_   ███▀_",
                                "              _▀▀▀ _▀▀▀_▄▄██_  _▀▀▀▀__▀▀▀___▀▀___▀▀__▀▀▀_▀   _▀▀▀",
                                "                       _▀▀▀▀_",
                                "",
                                "",
                                "                 __▀▄▄__▄ ▄▄_▄  ▄▄▄  ▄__▄   _▄▀▀▄_▄▄  ▄___▄",
                                "                 _▀█▄█__█_█▀█▀█▄█▀▀█▄█__█_  ▀█▀▄ █▀▀█▄▀█▄█▀_",
                                "                 __█_█__█_█_█_█_█__█_█__█_  _█_  █__█__▄▀▄▀",
                                "                 __█_▀███_█_█_█_███▀_▀███_  _█_  ▀██▀_█▀_▀█▄_█▄",
                                "                 ▄▄█___▀▀▀_▀_▀_▀█_▀▀ ▄▄▄█_  __▀  __▀▀ _▀___▀__▀",
                                "                 ▀▀_▀           ▀_   ▀▀▀_▀",
                                "",
                                "",
                                "                         █▄▄  _▄▄█▄_▄▀▀▄█▄▄  █▄_▄ ▀█▄",
                                "                         █▀▀█▄█▀▀█_▀█▀▄ █▀▀█▄█▄▀▄▀_█_",
                                "                         █__█_█__█__█_  █__█_█▀▄  _█_",
                                "                         ███▀_▀███__█_  █__█_█__█▄_▀█▄",
                                "                         _▀▀▀ __▀▀▀__▀  _▀__▀_▀__▀___▀",
                                "",
                            }));
  // The foot of the "g" and of the "j": the letter's own half over the
  // background, then letter over shadow and whole shadow cells, then the
  // shadow's upper half over the background.
  EXPECT_EQ(attrs_at(d, 7, 23, 6), "171747474747");
  EXPECT_EQ(attrs_at(d, 15, 17, 4), "17474714");
  // The ascender of the "d" casts its shadow beside it, into the lower half
  // of the letter's first row.
  EXPECT_EQ(attrs_at(d, 18, 30, 5), "1717171714");
}

TEST(BigLettersEndToEnd, DiskinfoHasNoBigLetters) {
  Dumps d = run_script("4 1,,11,MENU\nN 0,0,done\n", "diskinfo");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(glyph_rows(d, 0, 4), (std::vector<std::string>{"done", "", "", ""}));
}

}  // namespace
