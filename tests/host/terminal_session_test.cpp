#include "host/terminal_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace host {
namespace {

// Reads what the pseudo-terminal's other end has for us now.
std::string read_all(int master) {
  std::string got;
  pollfd p{master, POLLIN, 0};
  while (::poll(&p, 1, 50) > 0) {
    char buffer[4096];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, size_t(n));
  }
  return got;
}

class TerminalSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // stderr goes to the terminal too, as when a user runs the program.
    saved_stderr_ = ::dup(2);
    ::dup2(slave_, 2);
  }
  void TearDown() override {
    ::dup2(saved_stderr_, 2);
    ::close(saved_stderr_);
    ::close(slave_);
    ::close(master_);
  }
  int master_ = -1, slave_ = -1, saved_stderr_ = -1;
};

TEST_F(TerminalSessionTest, TakesTheTerminalRawAndGivesItBackWithWhatStderrHeld) {
  termios before{};
  ASSERT_EQ(::tcgetattr(slave_, &before), 0);
  TerminalSession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, {"<enter>", "<leave>", "", "", ""}, error)) << error;
  EXPECT_TRUE(session.entered());

  termios raw{};
  ::tcgetattr(slave_, &raw);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);  // Ctrl-C is a key, not a signal
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);

  const char message[] = "bookdisk: a message\n";
  ASSERT_EQ(::write(2, message, sizeof message - 1), ssize_t(sizeof message - 1));
  EXPECT_EQ(read_all(master_), "<enter>");  // the message waits

  session.close("<last screen>");
  termios after{};
  ::tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  // What the program leaves on the screen, then the message; the output
  // processing is back: the message's LF comes as CR LF.
  EXPECT_EQ(read_all(master_), "<leave><last screen>bookdisk: a message\r\n");
  session.close();  // again: nothing more
  EXPECT_EQ(read_all(master_), "");
}

TEST_F(TerminalSessionTest, LeaveAndEnterAgainForAStop) {
  TerminalSession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, {"<enter>", "<leave>", "", "", ""}, error)) << error;
  session.leave();
  session.leave();
  EXPECT_FALSE(session.entered());
  session.enter();
  EXPECT_TRUE(session.entered());
  session.close();
  EXPECT_EQ(read_all(master_), "<enter><leave><enter><leave>");
}

TEST_F(TerminalSessionTest, TheCursorsOwnShapeComesBackOnlyAfterTheProgramShapedIt) {
  TerminalSession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, {"<enter>", "<leave>", "", "", "<own cursor>"}, error)) << error;
  session.leave();  // never shaped: nothing to give back
  session.enter();
  session.set_cursor_shaped(true);
  session.leave();  // a stop: the shell gets its own cursor
  EXPECT_FALSE(session.cursor_shaped());
  session.enter();
  session.set_cursor_shaped(true);
  session.set_cursor_shaped(false);  // the program's cursor was put back already
  session.close();
  EXPECT_EQ(read_all(master_), "<enter><leave><enter><own cursor><leave><enter><leave>");
}

TEST_F(TerminalSessionTest, MouseReportingGoesOnAndOffAndAroundAStop) {
  TerminalSession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, {"<enter>", "<leave>", "<on>", "<off>", ""}, error)) << error;
  EXPECT_FALSE(session.reporting_mouse());
  session.report_mouse(true);
  session.report_mouse(true);
  EXPECT_TRUE(session.reporting_mouse());
  session.leave();   // a stop: off while the shell has the terminal
  session.enter();   // and on again after it
  session.report_mouse(false);
  session.leave();
  session.report_mouse(true);  // while left: only remembered
  session.enter();
  session.close();
  EXPECT_EQ(read_all(master_),
            "<enter><on><off><leave><enter><on><off><leave><enter><on><off><leave>");
}

TEST_F(TerminalSessionTest, PendingInputIsDroppedAtTheEnd) {
  TerminalSession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, {"", "", "", "", ""}, error)) << error;
  ASSERT_EQ(::write(master_, "\x1b[<0;1;1M", 9), 9);  // a late mouse report
  ::usleep(20000);
  session.close();
  pollfd p{slave_, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);
}

TEST_F(TerminalSessionTest, TheSelfPipeWakesThePoll) {
  TerminalSession session;
  std::string error;
  ASSERT_TRUE(session.open(slave_, slave_, {"", "", "", "", ""}, error)) << error;
  session.wake(TerminalSession::kResized);
  pollfd p{session.wake_fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 0), 1);
  char why = 0;
  ASSERT_EQ(::read(session.wake_fd(), &why, 1), 1);
  EXPECT_EQ(why, TerminalSession::kResized);
  session.close();
}

}  // namespace
}  // namespace host
