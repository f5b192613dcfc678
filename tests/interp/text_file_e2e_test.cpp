// The text-file window end to end: a CHOOSER3 script compiled with scriptc
// and run headless by bookdisk, with the text file beside the program on
// drive C: and the screen and attributes it writes out.

#include <gtest/gtest.h>

#include "menu_dumps.h"

namespace {

using Rows = std::vector<std::string>;

using menu_dumps::Dumps;

Dumps run_chooser3(const std::string& source, const std::string& keys,
                   const std::vector<std::pair<std::string, std::string>>& files) {
  return menu_dumps::run_script(source, "chooser3", "", keys, files);
}

using menu_dumps::rows;

std::string forty_lines() {
  std::string s;
  for (int i = 1; i <= 40; ++i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    s += "Line " + n + " of the contents\tend\r\n";
  }
  return s;
}

TEST(TextFileEndToEnd, TheWholeScreenScrolls) {
  struct Case {
    const char* keys;
    Rows first_rows;  // rows 0 to 2
    std::string last_row;
  };
  const Case cases[] = {
      {"Esc", {"Line 01 of the contents\xE2\x97\x8B" "end", "Line 02 of the contents\xE2\x97\x8B" "end",
               "Line 03 of the contents\xE2\x97\x8B" "end"},
       "Line 25 of the contents\xE2\x97\x8B" "end"},
      // 41 lines on 25 rows: PgDn stops at line 17, the last row is the
      // empty line after the last CR LF.
      {"PgDn Right Right Esc", {"ne 17 of the contents\xE2\x97\x8B" "end", "ne 18 of the contents\xE2\x97\x8B" "end",
                                "ne 19 of the contents\xE2\x97\x8B" "end"},
       ""},
      {"End Up Enter", {"Line 16 of the contents\xE2\x97\x8B" "end", "Line 17 of the contents\xE2\x97\x8B" "end",
                        "Line 18 of the contents\xE2\x97\x8B" "end"},
       "Line 40 of the contents\xE2\x97\x8B" "end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Dumps d = run_chooser3("gA README.TXT\nQ\n", c.keys, {{"README.TXT", forty_lines()}});
    ASSERT_EQ(d.status, 0) << d.errors;
    EXPECT_EQ(rows(d, 0, 3), c.first_rows);
    ASSERT_EQ(d.screen.size(), 25u);
    EXPECT_EQ(d.screen[24], c.last_row);
    // Every cell of every row in TextColour, the blanks after a line too.
    ASSERT_EQ(d.attrs.size(), 25u);
    EXPECT_EQ(d.attrs[0], d.attrs[24]);
    EXPECT_EQ(d.attrs[0].substr(0, 2), d.attrs[0].substr(158, 2));
  }
}

TEST(TextFileEndToEnd, AFileInADirectoryDrawnOnce) {
  Dumps d = run_chooser3("gA DOCS\\NOTES.TXT /Q\nNA3,0,after the file\nQ\n", "",
                         {{"DOCS/NOTES.TXT", "First note\r\nSecond note\r\n"}});
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(rows(d, 0, 4), (Rows{"First note", "Second note", "", "after the file"}));
}

TEST(TextFileEndToEnd, AMissingFileLeavesTheScreenAlone) {
  Dumps d = run_chooser3("NA0,0,before\ngA NOFILE.TXT\nNA1,0,after\nQ\n", "", {});
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(rows(d, 0, 3), (Rows{"before", "after", ""}));
}

// A window opened by the script over a background: the file scrolls inside
// it, the status line's cells above it come back, and one past the 16 saved
// cells stays.
TEST(TextFileEndToEnd, InsideAnOpenWindow) {
  std::string background;
  for (int r = 3; r <= 9; ++r) background += "NA" + std::to_string(r) + ",0," + std::string(40, '.') + "\n";
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "L" + std::to_string(i) + " abcdefghijklmnopqrstuvwxyz\r\n";
  std::string long_file;
  for (int i = 0; i < 1100; ++i) long_file += "line " + std::to_string(i) + "\r\n";

  struct Case {
    const char* line;
    const char* keys;
    Rows rows;  // rows 4 to 9
  };
  const Case cases[] = {
      {"gA TEN.TXT /S", "PgDn Right Esc",
       {
           "........................................",
           "..........4 abcdefghijklmnopqr..........",
           "..........5 abcdefghijklmnopqr..........",
           "..........6 abcdefghijklmnopqr..........",
           "..........7 abcdefghijklmnopqr..........",
           "........................................",
       }},
      // " Line:1000 Col:1 " is 17 cells: its last one, a blank, stays.
      {"gB999,0 LONG.TXT /S", "Enter",
       {
           ".......................... .............",
           "..........line 999            ..........",
           "..........line 1000           ..........",
           "..........line 1001           ..........",
           "..........line 1002           ..........",
           "........................................",
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Dumps d = run_chooser3(background + "`15,10,20,4\n" + c.line + "\nQ\n", c.keys,
                           {{"TEN.TXT", ten}, {"LONG.TXT", long_file}});
    ASSERT_EQ(d.status, 0) << d.errors;
    EXPECT_EQ(rows(d, 4, 6), c.rows);
    ASSERT_EQ(d.attrs.size(), 25u);
    // The window's cells in TextColour, the background's as NA left them.
    EXPECT_EQ(d.attrs[5].substr(20, 2), d.attrs[8].substr(58, 2));
    EXPECT_EQ(d.attrs[4].substr(0, 2), d.attrs[9].substr(78, 2));
  }
}

}  // namespace
