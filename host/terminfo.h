#pragma once
// What the terminal database says about the terminal the runner runs in,
// read through ncurses. Kept apart because <term.h> defines a macro for every
// capability name.

#include <optional>
#include <string>

#include "host/terminal_screen.h"

namespace host {

struct TerminalDescription {
  std::string name;
  std::string enter_alternate, leave_alternate;  // smcup, rmcup
  std::string keypad_on, keypad_off;             // smkx, rmkx
  std::string hide_cursor, show_cursor;          // civis, cnorm
  std::string bell_sequence;
  std::string clear_sequence;                    // clear
  bool cursor_style = false;                     // Ss
  int colours = 0;
  bool scroll_region = false;                    // csr
  bool back_colour_erase = false;                // bce
  bool erase_characters = false;                 // ech
  bool erase_to_line_end = false;                // el
  bool repeat_character = false;                 // rep
  bool scroll_by_count = false;                  // indn and rin
  // The alternate character set: pairs of a VT100 character and the
  // terminal's own for it (acsc), how to enter and leave it (smacs, rmacs),
  // and what makes it usable at all (enacs).
  std::string alternate_chars, enter_alternate_chars, exit_alternate_chars, enable_alternate_chars;
  bool auto_margins = false, deferred_wrap = false;  // am, xenl
  bool mouse = false;                            // kmous
  int line_count = 0, column_count = 0;
};

// Reads the entry of $TERM; nothing, with a message, when there is none.
std::optional<TerminalDescription> describe_terminal(int fd, std::string& error);
// The entry of the terminal type named.
std::optional<TerminalDescription> describe_terminal_type(const std::string& type, int fd,
                                                          std::string& error);

// What the screen encoder may use on a terminal of this description.
TerminalTraits terminal_traits(const TerminalDescription& d);

}  // namespace host
