#pragma once
// Runs a script end to end as a person does: compiled with scriptc, run
// headless by bookdisk with a key script (none unless given), its screen and
// attributes written out.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/bookdisk_run.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace menu_dumps {

struct Dumps {
  int status = -1;
  std::vector<std::string> screen;  // 25 rows, trailing blanks dropped
  std::vector<std::string> attrs;   // 25 rows of 160 hex digits
  std::string errors;
};

// `runner_flags` go to bookdisk before its own (for instance "--mono");
// `files` are put beside the program on drive C:.
inline Dumps run_script(const std::string& source, const std::string& program, const std::string& runner_flags = "",
                        const std::string& keys = "",
                        const std::vector<std::pair<std::string, std::string>>& files = {}) {
  testing_support::TempDir dir;
  dir.write("menu.src", source);
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
  std::string cd = "cd '" + dir.path().string() + "' && ";
  Dumps d;
  if (std::system((cd + "'" SCRIPTC_BINARY "' menu.src --program " + program + " -o MENU.COM 2>errors.txt").c_str()) != 0) {
    d.errors = testing_support::read_file(dir.path() / "errors.txt");
    return d;
  }
  testing_support::BookdiskRun run =
      testing_support::run_bookdisk({testing_support::words(runner_flags), "MENU.COM", {}, keys, dir.path()});
  d.status = run.status;
  d.errors = run.errors;
  std::istringstream screen(run.screen), attrs(run.attrs);
  std::string line;
  for (int i = 0; i < 25 && std::getline(screen, line); ++i) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    d.screen.push_back(line);
  }
  for (int i = 0; i < 25 && std::getline(attrs, line); ++i) d.attrs.push_back(line);
  return d;
}

inline std::vector<std::string> rows(const Dumps& d, size_t first, size_t count) {
  if (d.screen.size() < first + count) return {};
  return {d.screen.begin() + long(first), d.screen.begin() + long(first + count)};
}

// Attribute bytes of a row, from a column on.
inline std::string attrs_at(const Dumps& d, size_t row, size_t column, size_t count) {
  if (row >= d.attrs.size()) return "";
  return d.attrs[row].substr(2 * column, 2 * count);
}

}  // namespace menu_dumps
