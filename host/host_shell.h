#pragma once
// The host side of the command shell: each command handed to the host runs
// as one /bin/sh -c, and its output is read back for the machine.

#include <spawn.h>
#include <sys/types.h>

#include <initializer_list>
#include <string>

#include "platform/dos/command_shell.h"

namespace host {

// Starts /bin/sh -c command with the file actions given, no signal blocked
// and the signals `defaults` at their default action (the runner may ignore
// or handle them); in a process group of its own when `own_group`. Gives 0
// and the process id, or the error number the start failed with.
int spawn_shell(const std::string& command, const posix_spawn_file_actions_t& actions,
                std::initializer_list<int> defaults, bool own_group, pid_t& pid);

class BinShell : public platform::HostShell {
 public:
  int run(const std::string& command, const std::string& directory,
          const std::function<void(const char* data, size_t size)>& out) override;
};

}  // namespace host
