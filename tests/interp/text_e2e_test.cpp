// Text lines and colours end to end: scripts compiled with scriptc and run
// headless by bookdisk, the screen and attributes it writes out.

#include <gtest/gtest.h>

#include "menu_dumps.h"

namespace {

using menu_dumps::attrs_at;
using menu_dumps::Dumps;
using menu_dumps::rows;
using menu_dumps::run_script;

TEST(TextEndToEnd, LinesColoursAndStringFunctions) {
  Dumps d = run_script(
      "=C14,1,2\n"
      "NA1,,Text output\n"
      "NA,+0,{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}\n"
      "NA3,2,50~ done\n"
      "NC3,2,22\n"
      "NB4,2,typed\n"
      "NA5,0,{UPPER}|shout| {MID}|Hello|2,3\n",
      "chooser1");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(rows(d, 0, 6), (std::vector<std::string>{
                               "",
                               "                                  Text output",
                               "                                  ═══════════",
                               "  50% done",
                               "  typed",
                               "SHOUT ell",
                           }));
  EXPECT_EQ(attrs_at(d, 3, 0, 6), "1E1E20201E1E");  // the colour codes gave two cells the accent
  EXPECT_EQ(attrs_at(d, 24, 76, 4), "1E1E1E1E");      // "=C" filled the whole screen
}

TEST(TextEndToEnd, AnInformationScreen) {
  Dumps d = run_script(
      "=B\n"
      "=A15,1,4\n"
      "NA2,20,{xC9}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xBB}\n"
      "NA,+0,{xBA}  Disks   {xBA}\n"
      "NA,+0,{xC8}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xCD}{xBC}\n"
      "=D\n"
      "NC3,23,222222\n"
      "NA10,,{TRIM}|  three books  |\n",
      "diskinfo");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(rows(d, 2, 3), (std::vector<std::string>{
                               "                    ╔══════════╗",
                               "                    ║  Disks   ║",
                               "                    ╚══════════╝",
                           }));
  EXPECT_EQ(d.screen[10], "                                  three books");
  EXPECT_EQ(attrs_at(d, 3, 20, 10), "1F1F1F4F4F4F4F4F4F1F");
  EXPECT_EQ(attrs_at(d, 1, 20, 2), "0707");  // "=B" left 07h where nothing was written
}

}  // namespace
