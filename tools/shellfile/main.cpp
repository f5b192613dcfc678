// shellfile -o FILE: writes the program file of the virtual DOS's command
// shell, the COMMAND.COM that a disk carries for COMSPEC.

#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "cli/tool_io.h"
#include "platform/dos/command_shell.h"

int main(int argc, char** argv) {
  cli::CommandLine command("shellfile", "Writes the command shell COMMAND.COM of the virtual DOS.");
  std::string path;
  command.app()
      .add_option("-o,--output", path, "the file to write, or - for standard output")
      ->required()
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  if (auto status = command.parse(argc, argv, std::cout, std::cerr)) return *status;

  std::string error;
  if (!cli::write_output(path, platform::command_shell_file(), error)) {
    std::cerr << "shellfile: " << error << "\n";
    return 1;
  }
  return 0;
}
