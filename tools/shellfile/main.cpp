// shellfile: writes the program file of the virtual DOS's command shell,
// the COMMAND.COM that a disk carries for COMSPEC.

#include <iostream>
#include <string>

#include "platform/dos/command_shell.h"
#include "tools/common/tool_files.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "-o") {
    std::cerr << "usage: shellfile -o FILE\n";
    return 2;
  }
  std::vector<uint8_t> bytes = platform::command_shell_file();
  std::string error;
  if (!tools::write_output(argv[2], bytes, error)) {
    std::cerr << "shellfile: " << error << "\n";
    return 1;
  }
  return 0;
}
