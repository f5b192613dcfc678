#include "host/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace host {

namespace {

// The string capability, without the delays ($<5>) that only matter to
// hardware terminals on slow lines.
std::string string_cap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

bool flag_cap(const char* name) { return tigetflag(name) > 0; }

}  // namespace

std::optional<TerminalDescription> describe_terminal(int fd, std::string& error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set: the terminal type is unknown";
    return std::nullopt;
  }
  return describe_terminal_type(term, fd, error);
}

std::optional<TerminalDescription> describe_terminal_type(const std::string& type, int fd,
                                                          std::string& error) {
  const char* term = type.c_str();
  int status = 0;
  if (setupterm(term, fd, &status) != OK) {
    error = status == 0 ? std::string("terminal type \"") + term + "\" is not in the terminal database"
                        : std::string("the terminal database cannot be found");
    return std::nullopt;
  }
  TerminalDescription d;
  d.name = term;
  d.enter_alternate = string_cap("smcup");
  d.leave_alternate = string_cap("rmcup");
  d.keypad_on = string_cap("smkx");
  d.keypad_off = string_cap("rmkx");
  d.hide_cursor = string_cap("civis");
  d.show_cursor = string_cap("cnorm");
  d.bell_sequence = string_cap("bel");
  d.clear_sequence = string_cap("clear");
  // Se is no help in giving the cursor back: xterm's entry makes it a
  // steady block, whatever the user's cursor was.
  d.cursor_style = !string_cap("Ss").empty();
  d.colours = tigetnum("colors");
  d.scroll_region = !string_cap("csr").empty();
  d.back_colour_erase = flag_cap("bce");
  d.erase_characters = !string_cap("ech").empty();
  d.erase_to_line_end = !string_cap("el").empty();
  d.repeat_character = !string_cap("rep").empty();
  d.scroll_by_count = !string_cap("indn").empty() && !string_cap("rin").empty();
  d.alternate_chars = string_cap("acsc");
  d.enter_alternate_chars = string_cap("smacs");
  d.exit_alternate_chars = string_cap("rmacs");
  d.enable_alternate_chars = string_cap("enacs");
  d.auto_margins = flag_cap("am");
  d.deferred_wrap = flag_cap("xenl");
  d.mouse = !string_cap("kmous").empty();
  d.line_count = tigetnum("lines");
  d.column_count = tigetnum("cols");
  del_curterm(cur_term);
  return d;
}

TerminalTraits terminal_traits(const TerminalDescription& d) {
  TerminalTraits traits;
  traits.colours = d.colours >= 16 ? 16 : d.colours >= 8 ? 8 : 0;
  traits.scroll_region = d.scroll_region;
  traits.scroll_by_count = d.scroll_region && d.scroll_by_count;
  traits.erase_in_pen = d.back_colour_erase;
  traits.erase_characters = d.erase_characters;
  traits.erase_to_line_end = d.erase_to_line_end;
  traits.repeat = d.repeat_character;
  traits.margin_trap = d.auto_margins && !d.deferred_wrap;
  traits.cursor_style = d.cursor_style;
  if (!d.hide_cursor.empty()) traits.hide_cursor = d.hide_cursor;
  if (!d.show_cursor.empty()) traits.show_cursor = d.show_cursor;
  if (!d.enter_alternate_chars.empty() && !d.exit_alternate_chars.empty()) {
    traits.alternate_chars = d.alternate_chars;
    traits.enter_alternate_chars = d.enter_alternate_chars;
    traits.exit_alternate_chars = d.exit_alternate_chars;
  }
  return traits;
}

}  // namespace host
