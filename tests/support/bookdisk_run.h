#pragma once
// Runs the bookdisk runner as a person starts it, headless: options, a
// program file and its arguments, a key script; gives back the exit status,
// the screen and attributes it wrote, and what it said on standard error.
// The test target defines BOOKDISK_BINARY.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/read_file.h"
#include "support/temp_dir.h"

namespace testing_support {

// A word for /bin/sh, quoted.
inline std::string shell_quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

struct BookdiskRun {
  int status = -1;
  std::string screen, attrs, errors;

  // Screen row n (0 to 24) without its trailing blanks.
  std::string row(int n) const {
    std::istringstream in(screen);
    std::string line;
    for (int i = 0; i <= n; ++i) std::getline(in, line);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  bool shows(const std::string& text) const { return screen.find(text) != std::string::npos; }
  // The attribute byte of a cell.
  unsigned attribute(int row, int column) const {
    return unsigned(std::stoul(attrs.substr(size_t(row) * 161 + size_t(column) * 2, 2), nullptr, 16));
  }
};

// One start of the runner. `options` and `arguments` are words, each passed
// as it is.
struct BookdiskCall {
  std::vector<std::string> options;
  std::string program;
  std::vector<std::string> arguments;
  std::string keys;
  // Where the runner starts, so that relative names (the program, host
  // files of the options) are found there; the test's own when empty.
  std::filesystem::path directory;
};

inline BookdiskRun run_bookdisk(const BookdiskCall& call) {
  TempDir dir;
  dir.write("keys.txt", call.keys);
  std::string command;
  if (!call.directory.empty()) command = "cd " + shell_quoted(call.directory.string()) + " && ";
  command += shell_quoted(BOOKDISK_BINARY);
  for (const std::string& o : call.options) command += " " + shell_quoted(o);
  command += " --keys " + shell_quoted((dir.path() / "keys.txt").string());
  command += " --screen " + shell_quoted((dir.path() / "screen.txt").string());
  command += " --attrs " + shell_quoted((dir.path() / "attrs.txt").string());
  command += " " + shell_quoted(call.program);
  for (const std::string& a : call.arguments) command += " " + shell_quoted(a);
  command += " 2>" + shell_quoted((dir.path() / "errors.txt").string()) + " </dev/null";
  int status = std::system(command.c_str());
  BookdiskRun r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.screen = read_file(dir.path() / "screen.txt");
  r.attrs = read_file(dir.path() / "attrs.txt");
  r.errors = read_file(dir.path() / "errors.txt");
  return r;
}

inline BookdiskRun run_bookdisk(const std::vector<std::string>& options, const std::string& program,
                                const std::vector<std::string>& arguments, const std::string& keys) {
  return run_bookdisk(BookdiskCall{options, program, arguments, keys, {}});
}

// The blank-separated words of a line of options ("--idle-stop 1").
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace testing_support
