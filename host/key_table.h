#pragma once
// The PC keys by name and by character, as BIOS KeyCodes (scan code high,
// character low) of a US keyboard. The terminal's decoder and the key scripts
// of scripted runs both take their KeyCodes from here.

#include <optional>
#include <string_view>

#include "platform/bios/key_codes.h"
#include "platform/bios/keyboard.h"

namespace host {

using platform::KeyCode;

// "Esc", "Enter", "Up", "PgDn", "F1".."F10", "KP+", "KP-", "Space", "Tab",
// "Backspace", "Ins", "Del", and "Ctrl-X" / "Alt-X" for a letter or digit X.
// Names are matched without regard to case.
std::optional<KeyCode> key_for_name(std::string_view name);

// The key that types a character (code page 437 byte) on its own; characters
// with no key of their own come with scan code 0, as Alt and the keypad type them.
KeyCode key_for_char(unsigned char c);

KeyCode ctrl_key(char letter);  // Ctrl-A .. Ctrl-Z
KeyCode alt_key(char letter_or_digit);
// F1..F12 (key scripts name F1..F10 only; F11 and F12 come from terminals).
KeyCode function_key(int n, bool shift = false, bool ctrl = false, bool alt = false);

// The keys a terminal sends as sequences, with the Shift, Ctrl and Alt it
// reports: the grey cursor and editing keys as the enhanced keyboard gives
// them (Shift leaves them as they are).
struct KeyMods {
  bool shift = false, ctrl = false, alt = false;
};
enum class EditKey { up, down, left, right, home, end, pgup, pgdn, ins, del };
KeyCode edit_key(EditKey key, KeyMods mods = {});
// Tab, Enter, Esc and Backspace with modifiers.
KeyCode tab_key(KeyMods mods);
KeyCode enter_key(KeyMods mods);
KeyCode esc_key(KeyMods mods);
KeyCode backspace_key(KeyMods mods);
// A character typed with modifiers: Ctrl with a letter gives its control
// code, Alt its scan code alone; otherwise the character's own key.
KeyCode char_key(unsigned char c, KeyMods mods);
// A key of the numeric keypad, NumLock on: '0'..'9', '.', '+', '-', '*', '/',
// '\r' (Enter, as the plain BIOS read reports it). Zero for other characters.
KeyCode keypad_key(char c);
// Control bytes a terminal sends for Ctrl with a symbol key (00h, 1Ch-1Fh),
// and DEL for Backspace; zero for other bytes.
KeyCode control_symbol_key(unsigned char c);

// The named KeyCodes (keys::kEsc, keys::kUp, ...).
namespace keys = platform::keys;

}  // namespace host
