#include "apps/bookdisk/options.h"

#include <cstdlib>

#include "cli/command_line.h"

namespace bookdisk {

namespace {

bool parse_number(const std::string& s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The option values as the command line gives them, checked afterwards.
struct Words {
  std::string program;
  std::vector<std::string> arguments, drives, environment;
  std::vector<std::string> ports[4];
  std::string page, memory, idle_stop;
  std::optional<std::string> keys, screen, attrs, clock;
};

constexpr const char* kPortNames[4] = {"lpt1", "lpt2", "com1", "com2"};

void declare(CLI::App& app, Words& w, Options& o) {
  auto last = CLI::MultiOptionPolicy::TakeLast;
  // A repeatable option takes one value each time it is given, never the
  // words after it.
  auto each = [](CLI::Option* opt) { return opt->allow_extra_args(false); };
  each(app.add_option("--drive", w.drives, "map drive X: to the host directory DIR (repeatable)")
           ->type_name("X=DIR"));
  app.add_flag("--mono", o.mono, "monochrome display (video mode 7)");
  app.add_option("--page", w.page, "active display page N, 0 to 7 (colour only)")->type_name("N")->multi_option_policy(last);
  app.add_option("--memory", w.memory, "conventional memory size, 64 to 640, default 640")
      ->type_name("KB")
      ->multi_option_policy(last);
  app.add_flag("--no-mouse", [&o](int64_t) { o.mouse = false; }, "no mouse driver");
  each(app.add_option("--env", w.environment, "add a variable to the DOS environment (repeatable)")
           ->type_name("NAME=VALUE"));
  app.add_flag("--host-shell", o.host_shell,
               "let the command shell run commands that name no program of the drives through /bin/sh");
  for (int i = 0; i < 4; ++i) {
    std::string port = kPortNames[i];
    each(app.add_option("--" + port, w.ports[i],
                        "where " + port + "'s bytes go: a host file (appended), \"|command\" or \"offline\"")
             ->type_name("TARGET"));
  }
  app.add_option("--keys", w.keys, "scripted run: keys from the key script FILE, - for standard input")
      ->type_name("FILE")
      ->multi_option_policy(last);
  app.add_option("--screen", w.screen, "scripted run: write the final screen as text, - for standard output")
      ->type_name("FILE")
      ->multi_option_policy(last);
  app.add_option("--attrs", w.attrs, "scripted run: write the final attributes as hex, - for standard output")
      ->type_name("FILE")
      ->multi_option_policy(last);
  app.add_option("--clock", w.clock, "scripted run: the virtual clock's start, \"YYYY-MM-DD HH:MM:SS\"")
      ->type_name("TIME")
      ->multi_option_policy(last);
  app.add_option("--idle-stop", w.idle_stop, "scripted run: seconds after the last key event to stop, default 60")
      ->type_name("S")
      ->multi_option_policy(last);
  app.add_option("PROGRAM", w.program, "the program file; its directory becomes drive C:")->required();
  app.add_option("ARGUMENTS", w.arguments, "the DOS command tail");
  // Everything after PROGRAM belongs to the program, options included.
  app.positionals_at_end();
}

// The values' own rules; an empty string when they hold.
std::string check(const Words& w, Options& o) {
  for (const std::string& v : w.drives) {
    if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0]))) return "--drive takes X=DIR";
    int drive = std::toupper(static_cast<unsigned char>(v[0])) - 'A';
    std::filesystem::path dir = v.substr(2);
    // A drive is a host directory that is there: a missing one or a file
    // would make every DOS call on the drive fail with no word why.
    std::string option = std::string("--drive ") + char('A' + drive) + "=" + dir.string();
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return option + ": no such directory";
    if (!std::filesystem::is_directory(dir, ec)) return option + ": not a directory";
    o.drives.emplace_back(drive, dir);
  }
  long n;
  if (!w.page.empty()) {
    if (!parse_number(w.page, 0, 7, n)) return "--page takes 0 to 7";
    o.page = int(n);
  }
  if (!w.memory.empty()) {
    if (!parse_number(w.memory, 64, 640, n)) return "--memory takes 64 to 640 (KB)";
    o.memory_kb = int(n);
  }
  for (const std::string& v : w.environment) {
    if (v.find('=') == std::string::npos || v.front() == '=') return "--env takes NAME=VALUE";
    o.environment.push_back(v);
  }
  for (int i = 0; i < 4; ++i) {
    // One device to a port: a second target would silently replace the first.
    if (w.ports[i].size() > 1) return std::string("--") + kPortNames[i] + " is given more than once";
    for (const std::string& v : w.ports[i]) {
      if (v.empty() || v == "|") return std::string("--") + kPortNames[i] + " takes a host file, \"|command\" or \"offline\"";
      o.ports.push_back({kPortNames[i], v});
    }
  }
  o.keys = w.keys;
  o.screen = w.screen;
  o.attrs = w.attrs;
  o.clock = w.clock;
  if (!w.idle_stop.empty()) {
    char* end = nullptr;
    double s = std::strtod(w.idle_stop.c_str(), &end);
    if (*end || !(s >= 0) || s > 1e6) return "--idle-stop takes a number of seconds";
    o.idle_stop = s;
  }
  o.program = w.program;
  o.arguments = w.arguments;
  if (!o.scripted() && (o.screen || o.attrs || o.clock)) {
    return "--screen, --attrs and --clock belong to scripted runs (--keys)";
  }
  return {};
}

}  // namespace

std::string command_tail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& a : arguments) tail += " " + a;
  return tail;
}

std::optional<Options> parse_options(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err, int& status) {
  cli::CommandLine command("bookdisk", "Runs a book or menu program on the virtual PC, in this terminal or scripted.");
  Words words;
  Options o;
  declare(command.app(), words, o);
  if (auto done = command.parse(argc, argv, out, err)) {
    status = *done;
    return std::nullopt;
  }
  std::string error = check(words, o);
  if (!error.empty()) {
    status = command.usage_error(err, error);
    return std::nullopt;
  }
  status = 0;
  return o;
}

}  // namespace bookdisk
