// shellfile: writes the program file of the virtual DOS's command shell,
// the COMMAND.COM that a disk carries for COMSPEC.

#include <fstream>
#include <iostream>
#include <string>

#include "platform/dos/command_shell.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "-o") {
    std::cerr << "usage: shellfile -o FILE\n";
    return 2;
  }
  std::vector<uint8_t> bytes = platform::command_shell_file();
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "shellfile: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
