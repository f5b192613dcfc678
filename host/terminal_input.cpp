#include "host/terminal_input.h"

#include <cctype>

#include "host/key_table.h"
#include "platform/cp437.h"

namespace host {

using platform::KeyCode;

namespace {

constexpr char kEsc = '\x1b';
// A sequence longer than this is noise, not a key: it is dropped.
constexpr size_t kLongestSequence = 64;

struct Params {
  char prefix = 0;  // '<', '?', '>' or '=' before the numbers
  std::vector<int> values;
  int at(size_t i, int otherwise) const {
    return i < values.size() && values[i] >= 0 ? values[i] : otherwise;
  }
};

Params parse_params(std::string_view text) {
  Params p;
  if (!text.empty() && (text[0] == '<' || text[0] == '?' || text[0] == '>' || text[0] == '=')) {
    p.prefix = text[0];
    text.remove_prefix(1);
  }
  int value = -1;
  bool in_sub = false;  // after ':' the rest of a field is detail we do not need
  for (char c : text) {
    if (c == ';') {
      p.values.push_back(value);
      value = -1;
      in_sub = false;
    } else if (c == ':') {
      in_sub = true;
    } else if (!in_sub && c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) value = 100000;
    }
  }
  p.values.push_back(value);
  return p;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
KeyMods mods_from(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

std::optional<EditKey> edit_key_for_final(char final) {
  switch (final) {
    case 'A': return EditKey::up;
    case 'B': return EditKey::down;
    case 'C': return EditKey::right;
    case 'D': return EditKey::left;
    case 'H': return EditKey::home;
    case 'F': return EditKey::end;
    default: return std::nullopt;
  }
}

// CSI n ~ : the editing keys of the VT220 keypad and the function keys.
KeyCode tilde_key(int n, KeyMods m) {
  switch (n) {
    case 1: case 7: return edit_key(EditKey::home, m);  // 7 and 8: rxvt
    case 2: return edit_key(EditKey::ins, m);
    case 3: return edit_key(EditKey::del, m);
    case 4: case 8: return edit_key(EditKey::end, m);
    case 5: return edit_key(EditKey::pgup, m);
    case 6: return edit_key(EditKey::pgdn, m);
    case 11: case 12: case 13: case 14: case 15:
      return function_key(n - 10, m.shift, m.ctrl, m.alt);
    case 17: case 18: case 19: case 20: case 21:
      return function_key(n - 11, m.shift, m.ctrl, m.alt);
    case 23: case 24:
      return function_key(n - 12, m.shift, m.ctrl, m.alt);
    default: return 0;
  }
}

// A key given by its character code with modifiers (modifyOtherKeys, CSI u).
KeyCode coded_key(int code, KeyMods m) {
  switch (code) {
    case 9: return tab_key(m);
    case 13: return enter_key(m);
    case 27: return esc_key(m);
    case 8: case 127: return backspace_key(m);
    default: break;
  }
  if (code >= 0x20 && code < 0x7F) {
    unsigned char c = static_cast<unsigned char>(code);
    if (m.shift && std::islower(c)) c = static_cast<unsigned char>(std::toupper(c));
    return char_key(c, m);
  }
  if (code >= 0x80) {
    if (auto b = platform::unicode_to_cp437(char32_t(code))) return key_for_char(*b);
  }
  return 0;
}

// A mouse report from its button code, which both report forms share: bits
// 0-1 the button (3: none), 32 motion, 64 the wheel. Whether it is a release
// each form says its own way.
MouseReport mouse_report(int code, int column, int row, bool released) {
  MouseReport r;
  r.column = column;
  r.row = row;
  r.button = (code & 3) == 3 ? -1 : (code & 3);
  if (released) {
    r.action = MouseReport::Action::release;
  } else if (code & 64) {
    r.action = MouseReport::Action::wheel;
  } else if (code & 32) {
    r.action = MouseReport::Action::motion;
  } else {
    r.action = MouseReport::Action::press;
  }
  return r;
}

// The key of a CSI sequence without prefix or intermediates, by its final
// byte; 0 for sequences that are no key (focus reports, keypad 5, replies).
KeyCode csi_key(unsigned char fin, const Params& p) {
  KeyMods m = mods_from(p.at(1, 1));
  if (auto e = edit_key_for_final(char(fin))) return edit_key(*e, m);
  if (fin >= 'P' && fin <= 'S') return function_key(fin - 'P' + 1, m.shift, m.ctrl, m.alt);
  if (fin == 'Z') return tab_key({true, m.ctrl, m.alt});
  if (fin == 'u') return coded_key(p.at(0, 0), m);
  if (fin == '~') {
    int n = p.at(0, 0);
    // xterm's modifyOtherKeys: CSI 27;m;code~
    return n == 27 && p.values.size() >= 3 ? coded_key(p.at(2, 0), m) : tilde_key(n, m);
  }
  return 0;
}

}  // namespace

void TerminalInput::feed(std::string_view bytes) {
  buffer_.append(bytes);
  drain(false);
}

void TerminalInput::expire() { drain(true); }

std::vector<TerminalEvent> TerminalInput::take() {
  std::vector<TerminalEvent> out;
  out.swap(events_);
  return out;
}

void TerminalInput::drain(bool final) {
  size_t at = 0;
  while (at < buffer_.size()) {
    std::string_view rest = std::string_view(buffer_).substr(at);
    bool was_skipping = skipping_ != Skipping::nothing;
    size_t used = was_skipping ? skip(rest, final) : decode_one(rest, final);
    // A skip that ended at a byte of its own goes on to decode that byte.
    if (used == 0 && was_skipping && skipping_ == Skipping::nothing) continue;
    if (used == 0) break;
    at += used;
  }
  buffer_.erase(0, at);
}

size_t TerminalInput::decode_one(std::string_view in, bool final) {
  unsigned char c = static_cast<unsigned char>(in[0]);
  if (c == 0x1B) return decode_escape(in, final);
  if (c >= 0x80) return decode_utf8(in, final);
  if (KeyCode k = control_symbol_key(c)) {
    key(k);
  } else {
    key(key_for_char(c));  // Enter, Tab, Backspace (08h), Ctrl-letters, printables
  }
  return 1;
}

size_t TerminalInput::decode_escape(std::string_view in, bool final) {
  if (in.size() < 2) {
    if (!final) return 0;
    key(keys::kEsc);
    return 1;
  }
  unsigned char next = static_cast<unsigned char>(in[1]);
  if (next == ']' || next == 'P' || next == '_' || next == '^' || next == 'X') return decode_string(in, final);
  if (next == '[' || next == 'O') {
    size_t used = next == '[' ? decode_csi(in) : decode_ss3(in);
    if (used > 0 || !final) return used;
    // The terminal stopped inside a sequence. Esc and one character is Alt
    // with that key (Meta sends it so); a longer part was typed on its own.
    if (in.size() == 2) {
      key(alt_key(char(next)));
      return 2;
    }
    key(keys::kEsc);
    return 1;
  }
  KeyMods alt{false, false, true};
  switch (next) {
    case 0x0D: key(enter_key(alt)); return 2;
    case 0x09: key(tab_key(alt)); return 2;
    case 0x08: case 0x7F: key(backspace_key(alt)); return 2;
    default: break;
  }
  if (next >= 0x20 && next < 0x7F) {
    // Meta sends Esc before the character: Alt with that key.
    if (KeyCode k = alt_key(char(next))) {
      key(k);
    } else {
      key(keys::kEsc);
      key(key_for_char(next));
    }
    return 2;
  }
  // Esc before another Esc or a control byte: Esc on its own.
  key(keys::kEsc);
  return 1;
}

size_t TerminalInput::decode_csi(std::string_view in) {
  if (in.size() >= 3 && in[2] == '[') return decode_console_function_key(in);
  if (in.size() >= 3 && in[2] == 'M') return decode_x10_mouse(in);
  // Parameter bytes, then intermediates, then the final byte. A parameter
  // byte after an intermediate breaks that order: the sequence still runs
  // to its final byte and goes whole.
  size_t i = 2;
  while (i < in.size() && i < kLongestSequence && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  size_t params_end = i;
  while (i < in.size() && i < kLongestSequence && in[i] >= 0x20 && in[i] <= 0x3F) ++i;
  if (i >= kLongestSequence) {
    // Too long to be a key: the rest is dropped as it comes.
    skipping_ = Skipping::csi;
    return i;
  }
  if (i >= in.size()) return 0;
  unsigned char fin = static_cast<unsigned char>(in[i]);
  if (fin < 0x40 || fin > 0x7E) return i;  // broken off by a control byte: drop the part
  size_t used = i + 1;
  if (i != params_end) return used;  // intermediates, or out of order: no key has them
  Params p = parse_params(in.substr(2, params_end - 2));
  if (p.prefix == '<') {
    if ((fin == 'M' || fin == 'm') && p.values.size() >= 3) {
      mouse(mouse_report(p.at(0, 0), p.at(1, 1) - 1, p.at(2, 1) - 1, fin == 'm'));
    }
  } else if (p.prefix == 0) {
    key(csi_key(fin, p));
  }
  // Other prefixes are replies to queries, not keys.
  return used;
}

// The Linux console's F1-F5: CSI [ A .. CSI [ E.
size_t TerminalInput::decode_console_function_key(std::string_view in) {
  if (in.size() < 4) return 0;
  if (in[3] >= 'A' && in[3] <= 'E') key(function_key(in[3] - 'A' + 1));
  return 4;
}

// X10 mouse report: CSI M and three bytes, each 32 + value; a release is
// button 3 without motion or wheel bits.
size_t TerminalInput::decode_x10_mouse(std::string_view in) {
  if (in.size() < 6) return 0;
  auto value = [&](size_t at) { return static_cast<unsigned char>(in[at]) - 32; };
  int code = value(3);
  mouse(mouse_report(code, value(4) - 1, value(5) - 1, (code & 3) == 3 && (code & 96) == 0));
  return 6;
}

void TerminalInput::mouse(const MouseReport& r) {
  if (r.column >= 0 && r.row >= 0) events_.push_back({TerminalEvent::Kind::mouse, 0, r});
}

size_t TerminalInput::decode_ss3(std::string_view in) {
  size_t i = 2;
  // Some terminals put a modifier digit after SS3 (SS3 5 A); keep it.
  while (i < in.size() && i < kLongestSequence && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
  if (i >= kLongestSequence) {
    skipping_ = Skipping::ss3;
    return i;
  }
  if (i >= in.size()) return 0;
  Params p = parse_params(in.substr(2, i - 2));
  KeyMods m = mods_from(p.values.size() >= 2 ? p.at(1, 1) : p.at(0, 1));
  char fin = in[i];
  if (auto e = edit_key_for_final(fin)) {
    key(edit_key(*e, m));
  } else if (fin >= 'P' && fin <= 'S') {
    key(function_key(fin - 'P' + 1, m.shift, m.ctrl, m.alt));
  } else if (fin >= 'p' && fin <= 'y') {
    key(keypad_key(char('0' + (fin - 'p'))));  // the keypad in application mode
  } else {
    switch (fin) {
      case 'k': case 'l': key(keypad_key('+')); break;
      case 'm': key(keypad_key('-')); break;
      case 'j': key(keypad_key('*')); break;
      case 'o': key(keypad_key('/')); break;
      case 'n': key(keypad_key('.')); break;
      case 'M': key(keypad_key('\r')); break;
      default: break;
    }
  }
  return i + 1;
}

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM), ESC X (SOS): a string
// up to ST (ESC \\) or BEL. Another ESC ends it too and starts what follows.
size_t TerminalInput::decode_string(std::string_view in, bool final) {
  for (size_t i = 2; i < in.size(); ++i) {
    if (i >= kLongestSequence) {
      skipping_ = Skipping::string;
      return i;
    }
    if (in[i] == '\a') return i + 1;
    if (in[i] == kEsc) {
      if (i + 1 < in.size()) return in[i + 1] == '\\' ? i + 2 : i;
      if (!final) return 0;
      break;
    }
  }
  if (!final) return 0;
  // The terminal fell silent inside: Meta with the key after the Esc, and
  // what followed typed on its own.
  KeyCode k = alt_key(in[1]);
  if (k) {
    key(k);
  } else {
    key(keys::kEsc);
    key(key_for_char(static_cast<unsigned char>(in[1])));
  }
  return 2;
}

size_t TerminalInput::skip(std::string_view in, bool final) {
  unsigned char c = static_cast<unsigned char>(in[0]);
  switch (skipping_) {
    case Skipping::csi:
      // Parameters and intermediates, in order or not: all up to the final byte.
      if (c >= 0x20 && c <= 0x3F) return 1;
      break;
    case Skipping::ss3:
      if ((c >= '0' && c <= '9') || c == ';') return 1;
      skipping_ = Skipping::nothing;
      return 1;  // the final byte, whatever it is, as decode_ss3 takes it
    case Skipping::string:
      if (c == '\a') {
        skipping_ = Skipping::nothing;
        return 1;
      }
      if (c != kEsc) return 1;
      if (in.size() < 2) {
        if (!final) return 0;
        skipping_ = Skipping::nothing;  // a lone Esc after it: the Esc key
        return 0;
      }
      skipping_ = Skipping::nothing;
      return in[1] == '\\' ? 2 : 0;
    case Skipping::nothing:
      return 0;
  }
  // The end of a CSI: its final byte goes with it; any other byte broke it
  // off and is decoded in its own right.
  skipping_ = Skipping::nothing;
  return c >= 0x40 && c <= 0x7E ? 1 : 0;
}

size_t TerminalInput::decode_utf8(std::string_view in, bool final) {
  unsigned char lead = static_cast<unsigned char>(in[0]);
  size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead >= 0xF8) return 1;  // a stray continuation byte: dropped
  for (size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return final ? 1 : 0;
    if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) return 1;
  }
  std::vector<char32_t> chars;
  if (platform::decode_utf8(in.substr(0, length), chars) && chars.size() == 1) {
    if (auto b = platform::unicode_to_cp437(chars[0])) key(key_for_char(*b));
  }
  return length;
}

}  // namespace host
