#include "host/key_table.h"

#include <array>
#include <cctype>
#include <string>

namespace host {

namespace scan = platform::scan;

namespace {

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Esc", keys::kEsc},         {"Enter", keys::kEnter}, {"Up", keys::kUp},
    {"Down", keys::kDown},       {"Left", keys::kLeft},   {"Right", keys::kRight},
    {"Home", keys::kHome},       {"End", keys::kEnd},     {"PgUp", keys::kPgUp},
    {"PgDn", keys::kPgDn},       {"Ins", keys::kIns},     {"Del", keys::kDel},
    {"Tab", keys::kTab},         {"Backspace", keys::kBackspace},
    {"Space", keys::kSpace},     {"KP+", keys::kKeypadPlus},
    {"KP-", keys::kKeypadMinus},
};

// Scan codes of the US keyboard for the printable ASCII characters, unshifted
// and shifted on the same key.
constexpr std::string_view kUnshifted = "`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./ ";
constexpr std::string_view kShifted = "~!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"|ZXCVBNM<>? ";
constexpr uint8_t kScan[] = {
    0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,  // ` .. =
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,        // q .. ]
    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2B,        // a .. '\'
    0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35,                    // z .. /
    0x39,                                                                          // space
};
static_assert(kUnshifted.size() == sizeof(kScan) && kShifted.size() == sizeof(kScan));

std::optional<uint8_t> scan_of(char c) {
  auto i = kUnshifted.find(c);
  if (i == std::string_view::npos) i = kShifted.find(c);
  if (i == std::string_view::npos) return std::nullopt;
  return kScan[i];
}

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

KeyCode ctrl_key(char letter) {
  char up = char(std::toupper(static_cast<unsigned char>(letter)));
  uint8_t scan = scan_of(char(std::tolower(static_cast<unsigned char>(up)))).value_or(0);
  return KeyCode((scan << 8) | (up - '@'));
}

KeyCode alt_key(char c) {
  char low = char(std::tolower(static_cast<unsigned char>(c)));
  if (low >= '1' && low <= '9') return KeyCode((0x78 + (low - '1')) << 8);
  if (low == '0') return KeyCode(0x81 << 8);
  if (low == '-') return KeyCode(0x82 << 8);
  if (low == '=') return KeyCode(0x83 << 8);
  return KeyCode(scan_of(low).value_or(0) << 8);
}

KeyCode function_key(int n, bool shift, bool ctrl, bool alt) {
  if (n == 11 || n == 12) {
    uint8_t base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
    return KeyCode((base + n - 11) << 8);
  }
  if (n < 1 || n > 10) return 0;
  uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : scan::kF1;
  return KeyCode((base + n - 1) << 8);
}

namespace {

struct EditScans {
  uint8_t plain, ctrl, alt;
};
// In EditKey order.
constexpr EditScans kEditScans[] = {
    {scan::kUp, 0x8D, 0x98},
    {scan::kDown, 0x91, 0xA0},
    {scan::kLeft, scan::kCtrlLeft, 0x9B},
    {scan::kRight, scan::kCtrlRight, 0x9D},
    {scan::kHome, scan::kCtrlHome, 0x97},
    {scan::kEnd, scan::kCtrlEnd, 0x9F},
    {scan::kPgUp, scan::kCtrlPgUp, 0x99},
    {scan::kPgDn, scan::kCtrlPgDn, 0xA1},
    {scan::kIns, 0x92, 0xA2},
    {scan::kDel, 0x93, 0xA3},
};

}  // namespace

KeyCode edit_key(EditKey key, KeyMods mods) {
  const EditScans& s = kEditScans[static_cast<int>(key)];
  return KeyCode((mods.alt ? s.alt : mods.ctrl ? s.ctrl : s.plain) << 8);
}

KeyCode tab_key(KeyMods mods) {
  if (mods.alt) return 0xA500;
  if (mods.ctrl) return 0x9400;
  return mods.shift ? keys::kShiftTab : keys::kTab;
}

// Alt leaves the scan code alone; Ctrl-Enter types a line feed, Ctrl-Backspace DEL.
KeyCode enter_key(KeyMods mods) {
  if (mods.alt) return keys::key(scan::kEnter);
  return mods.ctrl ? keys::key(scan::kEnter, 0x0A) : keys::kEnter;
}

KeyCode esc_key(KeyMods mods) { return mods.alt ? keys::key(scan::kEsc) : keys::kEsc; }

KeyCode backspace_key(KeyMods mods) {
  if (mods.alt) return keys::key(scan::kBackspace);
  return mods.ctrl ? keys::key(scan::kBackspace, 0x7F) : keys::kBackspace;
}

KeyCode char_key(unsigned char c, KeyMods mods) {
  if (mods.alt && c < 0x80) {
    if (KeyCode k = alt_key(char(c)); k != 0) return k;
  }
  if (mods.ctrl && std::isalpha(c)) return ctrl_key(char(c));
  return key_for_char(c);
}

KeyCode keypad_key(char c) {
  switch (c) {
    case '+': return keys::kKeypadPlus;
    case '-': return keys::kKeypadMinus;
    case '*': return 0x372A;
    case '/': return 0x352F;
    case '.': return keys::key(scan::kDel, '.');
    case '\r': return keys::kEnter;
    default: break;
  }
  // 7 8 9 / 4 5 6 / 1 2 3 / 0 share the scan codes of the editing keys; 5
  // has one of its own between the arrows.
  constexpr uint8_t kKeypad5 = 0x4C;
  constexpr uint8_t kDigitScans[] = {scan::kIns,  scan::kEnd,   scan::kDown, scan::kPgDn, scan::kLeft,
                                     kKeypad5,    scan::kRight, scan::kHome, scan::kUp,   scan::kPgUp};
  if (c >= '0' && c <= '9') return keys::key(kDigitScans[c - '0'], uint8_t(c));
  return 0;
}

KeyCode control_symbol_key(unsigned char c) {
  switch (c) {
    case 0x00: return 0x0300;  // Ctrl-2 (Ctrl-@, Ctrl-Space)
    case 0x1C: return 0x2B1C;  // Ctrl-backslash
    case 0x1D: return 0x1B1D;  // Ctrl-]
    case 0x1E: return 0x071E;  // Ctrl-6 (Ctrl-^)
    case 0x1F: return keys::key(scan::kMinus, 0x1F);  // Ctrl-- (Ctrl-_)
    case 0x7F: return keys::kBackspace;
    default: return 0;
  }
}

KeyCode key_for_char(unsigned char c) {
  switch (c) {
    case 0x0D: return keys::kEnter;
    case 0x09: return keys::kTab;
    case 0x08: return keys::kBackspace;
    case 0x1B: return keys::kEsc;
    default: break;
  }
  if (c >= 0x20 && c < 0x7F) {
    if (auto scan = scan_of(char(c))) return KeyCode((*scan << 8) | c);
  }
  if (c >= 1 && c <= 26) return ctrl_key(char('@' + c));
  return KeyCode(c);
}

std::optional<KeyCode> key_for_name(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (equal_nocase(k.name, name)) return k.key;
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    std::string digits(name.substr(1));
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
      int n = std::stoi(digits);
      if (n >= 1 && n <= 10) return function_key(n);
    }
  }
  if (name.size() == 6 && name[4] == '-' && equal_nocase(name.substr(0, 4), "Ctrl") &&
      std::isalpha(static_cast<unsigned char>(name[5]))) {
    return ctrl_key(name[5]);
  }
  if (name.size() == 5 && name[3] == '-' && equal_nocase(name.substr(0, 3), "Alt") &&
      std::isalnum(static_cast<unsigned char>(name[4]))) {
    return alt_key(name[4]);
  }
  return std::nullopt;
}

}  // namespace host
