#pragma once
// The command shell of the virtual DOS: the program a COMSPEC names. Its
// file is a short text with a signature (command_shell_file) that the disks
// carry as COMMAND.COM; the loader knows it by command_shell_kind.
//
// The shell runs one command, given as "/C text" in its command tail, and
// ends with that command's exit code through DOS function 4Ch:
// - a first word that names a program file on the drives (tried with .COM,
//   .EXE and .BAT and as written, in the current directory or where the
//   word points, then along the shell's PATH) runs through DOS exec, with
//   ">" and ">>" redirecting its standard output;
// - a batch file (.BAT) is read and each of its lines run as a command of
//   its own, %0 to %9 standing for the batch file's words; "@", empty
//   lines, ":labels", REM and ECHO OFF/ON lines do nothing;
// - ECHO text prints the text;
// - any other command is "Bad command or file name", unless the machine
//   has a host shell (MachineConfig::host_shell, the runner's
//   --host-shell): then it is handed to that shell, run in the
//   host directory of the current DOS drive and directory, with no input,
//   and what it prints (errors included) written to DOS handle 1, which is
//   the screen or the file a parent redirected it to.
// A tail without "/C" gives no interactive shell: it ends at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace platform {

inline constexpr char kCommandShellSignature[] = "BOOKDISK COMMAND SHELL";

std::vector<uint8_t> command_shell_file();
ProgramKind command_shell_kind();

// The host's own shell, which the command shell hands a command that names
// no program of the drives when the machine has one (MachineConfig::host_shell).
class HostShell {
 public:
  virtual ~HostShell() = default;
  // Runs `command` in the host directory `directory`, its input empty;
  // every byte it writes to its output or error output goes to `out`.
  // Returns its exit status (128 + the signal for one that was killed),
  // or -1 when it could not be started.
  virtual int run(const std::string& command, const std::string& directory,
                  const std::function<void(const char* data, size_t size)>& out) = 0;
};

}  // namespace platform
