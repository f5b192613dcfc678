// Big letters and the marquee end to end: a script compiled with scriptc,
// which binds the fonts, and run headless by bookdisk.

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
      // The filler cell FFh of the glyphs shows as "_".
      for (size_t at; (at = line.find("\xC2\xA0")) != std::string::npos;) line.replace(at, 2, "_");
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

TEST(BigLettersEndToEnd, TitleAndMarquee) {
  Dumps d = run_script("4 1,,11,MENU\n2 5,,70,8,\"Go 1\"\n", "chooser1");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(rows(d, 1, 3), (std::vector<std::string>{
                               "                                ╓╥╖ ╓─ ╓╖╥ ╥_╥",
                               "                                ║║║ ╟─ ║║║ ║_║",
                               "                                ╨_╨ ╙─ ╨╙╜ ╙─╜",
                           }));
  // The marquee ended with the closing quotation mark's two blank columns
  // at the entry column 75; the small "o" is drawn as the capital.
  EXPECT_EQ(rows(d, 5, 7), (std::vector<std::string>{
                               "                                                          ▄███▄▄██▄   ▄█▄",
                               "                                                          █_▀▀▀█_▀█_  _█_",
                               "                                                          █_██▄█__█_  _█_",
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

TEST(BigLettersEndToEnd, DiskinfoHasNoBigLetters) {
  Dumps d = run_script("4 1,,11,MENU\nN 0,0,done\n", "diskinfo");
  ASSERT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(rows(d, 0, 4), (std::vector<std::string>{"done", "", "", ""}));
}

}  // namespace
