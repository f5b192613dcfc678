#pragma once
// The host side of the command shell: each command handed to the host runs
// as one /bin/sh -c, and its output is read back for the machine.

#include "platform/dos/command_shell.h"

namespace host {

class BinShell : public platform::HostShell {
 public:
  int run(const std::string& command, const std::string& directory,
          const std::function<void(const char* data, size_t size)>& out) override;
};

}  // namespace host
