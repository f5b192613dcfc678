#include "apps/bookdisk/options.h"

#include <cstdlib>

namespace bookdisk {

const char* const kUsage =
    "usage: bookdisk [options] PROGRAM [ARGUMENTS...]\n"
    "  --drive X=DIR        map drive X: to the host directory DIR (repeatable)\n"
    "  --mono               monochrome display (video mode 7)\n"
    "  --page N             active display page N (colour only)\n"
    "  --memory KB          conventional memory size, default 640\n"
    "  --no-mouse           no mouse driver\n"
    "  --env NAME=VALUE     add a variable to the DOS environment\n"
    "  --host-shell         let the command shell run commands that name no program\n"
    "                       of the drives through the host's /bin/sh\n"
    "  --lpt1/--lpt2/--com1/--com2 TARGET   host file (appended), \"|command\" (reads the\n"
    "                       bytes; its output is discarded) or \"offline\"\n"
    "  --keys FILE|-        scripted run: keys from the key script\n"
    "  --screen FILE|-      scripted run: write the final screen as text\n"
    "  --attrs FILE|-       scripted run: write the final attributes as hex\n"
    "  --clock \"YYYY-MM-DD HH:MM:SS\"  scripted run: start of the virtual clock\n"
    "  --idle-stop S        scripted run: seconds after the last key event to stop\n";

namespace {

bool parse_number(const std::string& s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

std::string command_tail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& a : arguments) tail += " " + a;
  return tail;
}

std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error) {
  Options o;
  int i = 1;
  auto value = [&](const std::string& name) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a.empty() || a[0] != '-' || a == "-") break;
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--mono") {
      o.mono = true;
    } else if (a == "--no-mouse") {
      o.mouse = false;
    } else if (a == "--host-shell") {
      o.host_shell = true;
    } else if (a == "--drive") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (v->size() < 3 || (*v)[1] != '=' || !std::isalpha(static_cast<unsigned char>((*v)[0]))) {
        error = "--drive takes X=DIR";
        return std::nullopt;
      }
      o.drives.emplace_back(std::toupper(static_cast<unsigned char>((*v)[0])) - 'A', v->substr(2));
    } else if (a == "--page" || a == "--memory") {
      auto v = value(a);
      long n;
      if (!v) return std::nullopt;
      if (a == "--page" ? !parse_number(*v, 0, 7, n) : !parse_number(*v, 64, 640, n)) {
        error = a == "--page" ? "--page takes 0 to 7" : "--memory takes 64 to 640 (KB)";
        return std::nullopt;
      }
      (a == "--page" ? o.page : o.memory_kb) = int(n);
    } else if (a == "--env") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (v->find('=') == std::string::npos || v->front() == '=') {
        error = "--env takes NAME=VALUE";
        return std::nullopt;
      }
      o.environment.push_back(*v);
    } else if (a == "--lpt1" || a == "--lpt2" || a == "--com1" || a == "--com2") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (v->empty() || *v == "|") {
        error = a + " takes a host file, \"|command\" or \"offline\"";
        return std::nullopt;
      }
      o.ports.push_back({a.substr(2), *v});
    } else if (a == "--keys" || a == "--screen" || a == "--attrs" || a == "--clock") {
      auto v = value(a);
      if (!v) return std::nullopt;
      (a == "--keys" ? o.keys : a == "--screen" ? o.screen : a == "--attrs" ? o.attrs : o.clock) = *v;
    } else if (a == "--idle-stop") {
      auto v = value(a);
      if (!v) return std::nullopt;
      char* end = nullptr;
      double s = std::strtod(v->c_str(), &end);
      if (*end || !(s >= 0) || s > 1e6) {
        error = "--idle-stop takes a number of seconds";
        return std::nullopt;
      }
      o.idle_stop = s;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (i >= argc) {
    error = "no PROGRAM given";
    return std::nullopt;
  }
  o.program = argv[i++];
  for (; i < argc; ++i) o.arguments.emplace_back(argv[i]);
  if (!o.scripted() && (o.screen || o.attrs || o.clock)) {
    error = "--screen, --attrs and --clock belong to scripted runs (--keys)";
    return std::nullopt;
  }
  return o;
}

}  // namespace bookdisk
