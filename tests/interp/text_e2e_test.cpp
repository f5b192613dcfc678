// Text lines and colours end to end: scripts compiled with scriptc and run
// headless by bookdisk, the screen and attributes it writes out.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct Dumps {
  int status = -1;
  std::vector<std::string> screen;  // 25 rows, trailing blanks dropped
  std::vector<std::string> attrs;   // 25 rows of 160 hex digits
  std::string errors;
};

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Dumps run_script(const std::string& source, const std::string& program) {
  TempDir dir;
  dir.write("menu.src", source);
  dir.write("keys.txt", "");
  std::string cd = "cd '" + dir.path().string() + "' && ";
  Dumps d;
  if (std::system((cd + "'" SCRIPTC_BINARY "' menu.src --program " + program + " -o MENU.COM 2>errors.txt").c_str()) != 0) {
    d.errors = slurp(dir.path() / "errors.txt");
    return d;
  }
  int status = std::system((cd + "'" BOOKDISK_BINARY "' --keys keys.txt --screen - --attrs - MENU.COM >out.txt 2>errors.txt").c_str());
  d.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  d.errors = slurp(dir.path() / "errors.txt");
  std::istringstream in(slurp(dir.path() / "out.txt"));
  std::string line;
  for (int i = 0; i < 50 && std::getline(in, line); ++i) {
    if (i < 25) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      d.screen.push_back(line);
    } else {
      d.attrs.push_back(line);
    }
  }
  return d;
}

std::vector<std::string> rows(const Dumps& d, size_t first, size_t count) {
  if (d.screen.size() < first + count) return {};
  return {d.screen.begin() + long(first), d.screen.begin() + long(first + count)};
}

// Attribute bytes of a row, from a column on.
std::string attrs_at(const Dumps& d, size_t row, size_t column, size_t count) {
  if (row >= d.attrs.size()) return "";
  return d.attrs[row].substr(2 * column, 2 * count);
}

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
