// The menu selection end to end: a script compiled with scriptc and run
// headless by bookdisk with a key script, its screen and attributes.

#include <gtest/gtest.h>

#include "menu_dumps.h"

namespace {

using menu_dumps::Dumps;
using menu_dumps::rows;

Dumps run_menu(const std::string& source, const std::string& keys) {
  return menu_dumps::run_script(source, "chooser1", "", keys);
}

// TextColour yellow on blue, AccentColour white on cyan; twelve items in two
// columns; the number chosen printed after the menu, then a wait.
const std::string kScript =
    "=C14,1\n"
    "=X15,3\n"
    "NA3,2,Apple\n"
    "NA4,2,Banana\n"
    "NA5,2,Cherry\n"
    "NA6,2,Date\n"
    "NA7,2,Elder\n"
    "NA8,2,Fig\n"
    "NA3,38,Grape\n"
    "NA4,38,Honeydew\n"
    "NA5,38,Kiwi\n"
    "NA6,38,Lemon\n"
    "NA7,38,5 Five\n"
    "NA8,38,Currant\n"
    "KA3,2,36,6,2,,14,\n"
    "@%?@%\n"
    "AA\n"
    "Q\n";

const std::vector<std::string> kItemRows = {
    "  Apple                               Grape",
    "  Banana                              Honeydew",
    "  Cherry                              Kiwi",
    "  Date                                Lemon",
    "  Elder                               5 Five",
    "  Fig                                 Currant",
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(MenuSelectionEndToEnd, TheBarWhileTheMenuWaits) {
  Dumps d = run_menu(kScript, "Down Down Right");
  ASSERT_EQ(d.status, 0) << d.errors;
  ASSERT_EQ(d.attrs.size(), 25u);
  EXPECT_EQ(rows(d, 3, 6), kItemRows);
  // Item 9 carries the bar over 22 of its 36 cells, every other cell the
  // TextColour.
  for (size_t row = 0; row < 25; ++row) {
    SCOPED_TRACE(row);
    if (row == 5) {
      EXPECT_EQ(d.attrs[row], repeat("1E", 38) + repeat("3F", 22) + repeat("1E", 20));
    } else {
      EXPECT_EQ(d.attrs[row], repeat("1E", 80));
    }
  }
}

TEST(MenuSelectionEndToEnd, TheChoiceAndTheScreenWithoutTheBar) {
  struct Case {
    const char* keys;
    const char* printed;
  };
  const Case cases[] = {
      {"k", "9"},
      {"End Esc", "0"},
      {"Up Enter", "6"},
      {"wait:1 move:0,16 wait:1 move:160,0 wait:1 click", "8"},
      {"c c Enter", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Dumps d = run_menu(kScript, c.keys);
    ASSERT_EQ(d.status, 0) << d.errors;
    ASSERT_EQ(d.attrs.size(), 25u);
    EXPECT_EQ(d.screen[0], c.printed);
    EXPECT_EQ(rows(d, 3, 6), kItemRows);
    for (size_t row = 1; row < 25; ++row) EXPECT_EQ(d.attrs[row], repeat("1E", 80)) << row;
  }
}

}  // namespace
