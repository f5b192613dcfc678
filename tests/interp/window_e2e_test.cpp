// Windows and key waits end to end: scripts compiled with scriptc and run
// headless by bookdisk with a key script, the screen it leaves.

#include <gtest/gtest.h>

#include "menu_dumps.h"

namespace {

using menu_dumps::Dumps;
using menu_dumps::rows;

Dumps run_script(const std::string& source, const std::string& keys, const std::string& options = "") {
  return menu_dumps::run_script(source, "chooser1", options, keys);
}

// The exit code is A, which the key wait set to the key's scan code.
constexpr int kEnterScan = 0x1C;

// A background of text, a framed window over it with a second window
// inside, a key wait, and then the close given.
std::string window_script(const std::string& close) {
  return "NA0,0,........................................\n"
         "NA1,0,....the screen below the windows......\n"
         "NA2,0,........................................\n"
         "NA3,0,........................................\n"
         "NA4,0,........................................\n"
         "`11,4,30,4\n"
         "=C\n"
         "NA0,,{xDA}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xBF}\n"
         "NA,+0,{xB3}        menu window         {xB3}\n"
         "NA,+0,{xB3}                            {xB3}\n"
         "NA,+0,{xC0}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xC4}{xD9}\n"
         "`1+2,+6,-12,1\n"
         "NA0,0,[inner]\n"
         "AA\n" +
         close;
}

TEST(WindowEndToEnd, ClosesPutTheScreenBack) {
  const std::vector<std::string> background = {
      "........................................", "....the screen below the windows......",
      "........................................", "........................................",
      "........................................"};
  struct Case {
    const char* name;
    std::string close;
    const char* options;
  };
  const Case cases[] = {
      {"both closed at once", "`22\n", ""},
      {"one by one", "`2\n`2\n", ""},
      {"imploded one by one", "`6\n`6\n", ""},
      {"imploded on monochrome", "`6\n`6\n", "--mono"},
      {"count 0 closes all", "`20\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dumps d = run_script(window_script(c.close), "Enter", c.options);
    ASSERT_EQ(d.status, kEnterScan) << d.errors;
    EXPECT_EQ(rows(d, 0, 5), background);
  }
}

TEST(WindowEndToEnd, TheInnerWindowClosedTheOuterDropped) {
  Dumps d = run_script(window_script("`2\n`3\n"), "Enter");
  ASSERT_EQ(d.status, kEnterScan) << d.errors;
  EXPECT_EQ(rows(d, 0, 6), (std::vector<std::string>{
                               "........................................",
                               "....┌────────────────────────────┐....",
                               "....│        menu window         │......",
                               "....│                            │......",
                               "....└────────────────────────────┘......",
                               "",
                           }));
}

TEST(WindowEndToEnd, TheInnerWindowDroppedTheOuterClosed) {
  // After the drop the outer window is current again: row 2, column 20 of
  // it is screen row 3, column 24.
  Dumps open = run_script(window_script("`3\nNA2,20,dropped\n"), "Enter");
  ASSERT_EQ(open.status, kEnterScan) << open.errors;
  EXPECT_EQ(rows(open, 1, 4), (std::vector<std::string>{
                                  "....┌────────────────────────────┐....",
                                  "....│        menu window         │......",
                                  "....│     [inner]       dropped  │......",
                                  "....└────────────────────────────┘......",
                              }));
  Dumps d = run_script(window_script("`3\nNA2,20,dropped\n`2\n"), "Enter");
  EXPECT_EQ(rows(d, 1, 3), (std::vector<std::string>{"....the screen below the windows......",
                                                     "........................................",
                                                     "........................................"}));
}

TEST(WindowEndToEnd, TheWaitShowsTheWindowsStillOpen) {
  // The run stops at the key wait once the key script is used up: the
  // screen shows the windows still open.
  Dumps d = run_script(window_script("") + "\n", "", "--idle-stop 1");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(rows(d, 2, 2), (std::vector<std::string>{
                               "....│        menu window         │......",
                               "....│     [inner]                │......",
                           }));
}

}  // namespace
