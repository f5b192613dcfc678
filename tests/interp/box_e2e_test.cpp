// Boxes end to end: a welcome screen of a patterned background, a shadowed
// frame, an exploding box, crossing boxes merged and a paint, compiled with
// scriptc and run headless by bookdisk.

#include <gtest/gtest.h>

#include "menu_dumps.h"

namespace {

using menu_dumps::attrs_at;
using menu_dumps::Dumps;
using menu_dumps::rows;
using menu_dumps::run_script;

// Each line draws over what earlier ones left, so the order matters: the 80 by 25 fill comes
// first, the double box at column 50 must exist before "5D" can merge with it, and "=A14" follows
// the boxes so that only the paint uses the new colour. "5B3,,30,3,6" gives the inside, so the
// frame is 32 by 5 and is centred at column (80 - 32) / 2 = 24; style 6 is double lines (2) plus
// shadow (4).
const char kWelcome[] =
    "=C15,1,4\n"
    "5F0,0,80,25,-=\n"
    "5B3,,30,3,6\n"
    "NA4,,Welcome\n"
    "5E12,10,20,5,5\n"
    "5A12,50,12,3,2\n"
    "5D13,45,12,5,1\n"
    "=A14\n"
    "5C15,40,16,1,6\n";

TEST(BoxEndToEnd, AWelcomeScreen) {
  Dumps d = run_script(kWelcome, "chooser1");
  ASSERT_EQ(d.status, 0) << d.errors;
  // Screen rows 2 to 18. The merging box spans columns 45 to 56 and rows 13 to 17, so it crosses
  // the double box's left side at row 13, column 50 (╫) and its bottom at row 14, column 56 (╪).
  // Its inside keeps the pattern.
  EXPECT_EQ(rows(d, 2, 17), (std::vector<std::string>{
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=╔══════════════════════════════╗▄=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=║           Welcome            ║█=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=║                              ║█=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=║                              ║█=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=╚══════════════════════════════╝█=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=-▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=┌──────────────────┐▄=-=-=-=-=-=-=-=-=-=╔══════════╗-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=│                  │█=-=-=-=-=-=-=-┌────╫─────┐    ║-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=│                  │█=-=-=-=-=-=-=-│-=-=╚═════╪════╝-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=│                  │█=-=-=-=-=-=-=-│-=-=-=-=-=│=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=└──────────────────┘█=-=-=-=-=-=-=-│-=-=-=-=-=│=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀=-=-=-=-=-=-=-└──────────┘=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
  }));
  // The shadow: its row keeps the background's blue under AccentColour's red,
  // its column is red on black.
  EXPECT_EQ(attrs_at(d, 8, 24, 3), "1F1414");
  // Column 55 is the frame's right edge (24 + 32 - 1), 56 the shadow, 57 untouched background.
  EXPECT_EQ(attrs_at(d, 5, 55, 3), "1F041F");
  // The paint gave its 16 cells of characters from "!" up the new
  // TextColour and ended at its width.
  EXPECT_EQ(attrs_at(d, 15, 39, 3), "1F1E1E");
  // The paint covers columns 40 to 55. Columns 54 and 55 take the colour because the merged box
  // left pattern characters there; blanks would have stayed 1F.
  EXPECT_EQ(attrs_at(d, 15, 54, 3), "1E1E1F");
}

TEST(BoxEndToEnd, AnExplodingBoxEndsAsThePlainOneOnBothDisplays) {
  for (const char* flags : {"", "--mono"}) {
    SCOPED_TRACE(flags);
    Dumps exploding = run_script("=C15,1,4\n5F0,0,80,25,-=\n5E1,1,78,10,6\n5E14,,9,5,5\n", "chooser2", flags);
    Dumps plain = run_script("=C15,1,4\n5F0,0,80,25,-=\n5A1,1,78,10,6\n5A14,,9,5,5\n", "chooser2", flags);
    ASSERT_EQ(exploding.status, 0) << exploding.errors;
    EXPECT_EQ(exploding.screen, plain.screen);
    EXPECT_EQ(exploding.attrs, plain.attrs);
    // Guards against two equally empty screens: the row must begin with one pattern cell, then the
    // box's corner at column 1.
    EXPECT_EQ(exploding.screen[1].rfind("-╔══", 0), 0u);
  }
}

// Empty width and height fields take the current sizes, here the window's 30 by 8. Row and column
// count from the window's corner, so 0,0 lands on screen row 5, column 3.
TEST(BoxEndToEnd, ABoxWithoutSizesCoversTheWindowJustOpened) {
  Dumps d = run_script("=C15,1,4\n5F0,0,80,25,-=\n`15,3,30,8\n5A0,0,,,2\nNA1,,inside\n", "chooser3");
  ASSERT_EQ(d.status, 0) << d.errors;
  const std::string side = "-=-║                            ║=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
  EXPECT_EQ(rows(d, 4, 10), (std::vector<std::string>{
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-╔════════════════════════════╗=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-║           inside           ║=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      side, side, side, side, side,
      "-=-╚════════════════════════════╝=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
  }));
}

}  // namespace
