#pragma once
// Code page 437 on a terminal whose locale is not UTF-8: every character
// goes out as one byte below 80h. Lines, corners, blocks and a few signs
// have a place in the VT100 alternate character set, which a terminal
// description lists (terminfo acsc) where the terminal has it; everything
// else, and those where the terminal lacks them, take the nearest ASCII.

#include <cstdint>
#include <string_view>

namespace host {

struct NarrowGlyph {
  char alternate = 0;  // the VT100 alternate-set character (acsc's left side), 0 for none
  char ascii = ' ';    // the stand-in in plain ASCII
};

NarrowGlyph narrow_glyph(uint8_t cp437);

// Whether the locale the runner was started in (LC_ALL, else LC_CTYPE,
// else LANG, as the C library reads them) has UTF-8 for its characters.
bool locale_is_utf8();
// The same for a locale name ("C.UTF-8", "en_GB.utf8", "C", "POSIX").
bool locale_name_is_utf8(std::string_view name);

}  // namespace host
