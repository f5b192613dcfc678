// The three menus in a pseudo-terminal, as a person sees them: while a menu
// waits for a choice the terminal shows no cursor, also once a book has been
// left and the menu is painted again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_run.h"

#ifndef BOOKDISK_BINARY
#error "BOOKDISK_BINARY names the runner under test"
#endif
#ifndef DISKS_DIR
#error "DISKS_DIR names the directory of the built disks"
#endif

namespace {

using testing_support::PtyRun;

constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kMenuFooter = "Esc leaves the menu.";
constexpr int kPatience = 10000;  // ms; a loaded machine may be slow to answer

// Whether the last cursor control the terminal got hid the cursor.
bool cursor_hidden_at_end(const std::string& out) {
  size_t hidden = out.rfind(kHideCursor);
  size_t shown = out.rfind(kShowCursor);
  return hidden != std::string::npos && (shown == std::string::npos || shown < hidden);
}

// A key and what the terminal shows once the program has taken it.
struct Step {
  std::string key, shows;
};

// A way from the menu and back: the steps into it and out of it, the last
// of them back at the menu.
using Visit = std::vector<Step>;

struct Menu {
  int disk;
  std::string label;
  std::vector<Visit> visits;
};

// How a failing case names its disk.
void PrintTo(const Menu& m, std::ostream* os) { *os << "disk " << m.disk; }

class MenuInATerminal : public testing::TestWithParam<Menu> {};

TEST_P(MenuInATerminal, ShowsNoCursorWhileItWaits) {
  const Menu& m = GetParam();
  std::string program =
      std::string(DISKS_DIR) + "/disk" + std::to_string(m.disk) + "/CHOOSER" + std::to_string(m.disk) + ".COM";
  PtyRun run({BOOKDISK_BINARY, program, m.label});
  ASSERT_TRUE(run.wait_for(kMenuFooter, kPatience)) << run.output();
  run.drain(300);
  EXPECT_TRUE(cursor_hidden_at_end(run.output())) << "a cursor shows on the menu";

  for (const Visit& v : m.visits) {
    SCOPED_TRACE(v.front().shows);
    for (const Step& step : v) {
      size_t before = run.output().size();
      run.send(step.key);
      ASSERT_TRUE(run.wait_for(step.shows, kPatience, before)) << step.shows << "\n" << run.output().substr(before);
    }
    run.drain(300);
    EXPECT_TRUE(cursor_hidden_at_end(run.output())) << "a cursor shows on the menu after " << v.front().shows;
  }

  run.send("\x1b");
  auto status = run.wait_exit(kPatience);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// Item B is a book on every disk; disk 1's item J is the information
// program, which ends as a program that goes back to DOS does, with the
// cursor shown.
const Visit kBook{{"B", "Chapter  Subject:"}, {"\x1b", kMenuFooter}};
const Visit kInformation{{"J", "THE BOOKDISK SET"}, {"\x1b", "READING AND PRINTING"}, {"\x1b", kMenuFooter}};

INSTANTIATE_TEST_SUITE_P(Disks, MenuInATerminal, testing::Values(Menu{1, "K", {kBook, kInformation}}, Menu{2, "K", {kBook}},
                                         Menu{3, "M", {kBook}}),
                         [](const testing::TestParamInfo<Menu>& p) { return "Disk" + std::to_string(p.param.disk); });

}  // namespace
