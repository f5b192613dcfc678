#include "host/terminal_signals.h"

#include <cerrno>
#include <csignal>

#include "host/port_devices.h"

namespace host {

namespace {

// The session the handlers give back. A signal handler can reach nothing
// else, which is why this one pointer is process-wide.
TerminalSession* g_session = nullptr;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr int kAllSignals[] = {SIGTERM, SIGHUP, SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,
                               SIGFPE,  SIGILL, SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_previous[sizeof kAllSignals / sizeof kAllSignals[0]];

void on_ending_signal(int sig) {
  if (g_session) {
    g_session->leave();
    g_session->release_stderr();
  }
  // A print command goes down with the runner when a person ends it; a
  // crash leaves it the end of its input instead.
  if (sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT) signal_print_commands(sig);
  // SA_RESETHAND has put the default action back: raised again, the signal
  // ends the process as it would have without us (core dump included).
  ::raise(sig);
}

void on_stop(int) {
  int saved = errno;
  if (g_session) g_session->leave();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine {};
  ::sigaction(SIGTSTP, &dfl, &mine);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until continued
  ::sigaction(SIGTSTP, &mine, nullptr);
  errno = saved;
}

void on_continue(int) {
  int saved = errno;
  if (g_session) {
    g_session->enter();
    g_session->wake(TerminalSession::kContinued);
  }
  errno = saved;
}

void on_resize(int) {
  if (g_session) g_session->wake(TerminalSession::kResized);
}

void set_handler(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, previous);
}

sigset_t terminal_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, sig);
  return set;
}

}  // namespace

TerminalSignalGuard::TerminalSignalGuard(TerminalSession& session) {
  g_session = &session;
  size_t i = 0;
  for (int sig : kAllSignals) {
    bool ending = false;
    for (int e : kEndingSignals) ending |= e == sig;
    if (ending) {
      set_handler(sig, on_ending_signal, SA_RESETHAND | SA_NODEFER, &g_previous[i]);
      // A hang-up or interrupt the runner was started to ignore (nohup)
      // stays ignored.
      if (g_previous[i].sa_handler == SIG_IGN && (sig == SIGHUP || sig == SIGINT || sig == SIGQUIT))
        ::sigaction(sig, &g_previous[i], nullptr);
    } else if (sig == SIGTSTP) {
      set_handler(sig, on_stop, SA_RESTART, &g_previous[i]);
    } else if (sig == SIGCONT) {
      set_handler(sig, on_continue, SA_RESTART, &g_previous[i]);
    } else {
      set_handler(sig, on_resize, SA_RESTART, &g_previous[i]);
    }
    ++i;
  }
}

TerminalSignalGuard::~TerminalSignalGuard() {
  size_t i = 0;
  for (int sig : kAllSignals) ::sigaction(sig, &g_previous[i++], nullptr);
  g_session = nullptr;
}

TerminalSignalBlock::TerminalSignalBlock() {
  sigset_t set = terminal_signals();
  ::sigprocmask(SIG_BLOCK, &set, &old_);
}

TerminalSignalBlock::~TerminalSignalBlock() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace host
