// The three menus in a pseudo-terminal, as a person sees them: while a menu
// waits for a choice the terminal shows no cursor, also once a book has been
// left and the menu is painted again.

#include <gtest/gtest.h>

#include <string>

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

struct Menu {
  int disk;
  std::string label;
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

  // Item B is a book on every disk; Esc leaves it and the menu comes back.
  run.send("B");
  ASSERT_TRUE(run.wait_for("Chapter  Subject:", kPatience)) << run.output();
  size_t book = run.output().size();
  run.send("\x1b");
  ASSERT_TRUE(run.wait_for(kMenuFooter, kPatience, book)) << run.output().substr(book);
  run.drain(300);
  EXPECT_TRUE(cursor_hidden_at_end(run.output())) << "a cursor shows on the menu after a book";

  run.send("\x1b");
  auto status = run.wait_exit(kPatience);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Disks, MenuInATerminal, testing::Values(Menu{1, "K"}, Menu{2, "K"}, Menu{3, "M"}),
                         [](const testing::TestParamInfo<Menu>& p) { return "Disk" + std::to_string(p.param.disk); });

}  // namespace
