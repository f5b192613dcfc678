#pragma once
// The keys of a US keyboard by name: the scan codes programs compare with
// the high byte of a KeyCode, and the whole KeyCodes (scan code high,
// character low) the BIOS hands over for the keys front ends type by name.

#include <cstdint>

namespace platform {

using KeyCode = uint16_t;

namespace scan {
inline constexpr uint8_t kEsc = 0x01;
inline constexpr uint8_t kMinus = 0x0C;   // - and _
inline constexpr uint8_t kEquals = 0x0D;  // = and +
inline constexpr uint8_t kBackspace = 0x0E;
inline constexpr uint8_t kTab = 0x0F;
inline constexpr uint8_t kP = 0x19;
inline constexpr uint8_t kEnter = 0x1C;
inline constexpr uint8_t kA = 0x1E;
inline constexpr uint8_t kF = 0x21;
inline constexpr uint8_t kC = 0x2E;
inline constexpr uint8_t kSpace = 0x39;
inline constexpr uint8_t kF1 = 0x3B;
inline constexpr uint8_t kF10 = 0x44;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPgUp = 0x49;
inline constexpr uint8_t kKeypadMinus = 0x4A;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kKeypadPlus = 0x4E;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPgDn = 0x51;
inline constexpr uint8_t kIns = 0x52;
inline constexpr uint8_t kDel = 0x53;
// Ctrl with the cursor keys.
inline constexpr uint8_t kCtrlLeft = 0x73;
inline constexpr uint8_t kCtrlRight = 0x74;
inline constexpr uint8_t kCtrlEnd = 0x75;
inline constexpr uint8_t kCtrlPgDn = 0x76;
inline constexpr uint8_t kCtrlHome = 0x77;
inline constexpr uint8_t kCtrlPgUp = 0x84;
}  // namespace scan

namespace keys {
constexpr KeyCode key(uint8_t scan_code, uint8_t character = 0) { return KeyCode(scan_code << 8 | character); }

inline constexpr KeyCode kEsc = key(scan::kEsc, 0x1B);
inline constexpr KeyCode kEnter = key(scan::kEnter, 0x0D);
inline constexpr KeyCode kBackspace = key(scan::kBackspace, 0x08);
inline constexpr KeyCode kTab = key(scan::kTab, 0x09);
inline constexpr KeyCode kShiftTab = key(scan::kTab);
inline constexpr KeyCode kSpace = key(scan::kSpace, ' ');
inline constexpr KeyCode kCtrlC = key(scan::kC, 0x03);
inline constexpr KeyCode kUp = key(scan::kUp);
inline constexpr KeyCode kDown = key(scan::kDown);
inline constexpr KeyCode kLeft = key(scan::kLeft);
inline constexpr KeyCode kRight = key(scan::kRight);
inline constexpr KeyCode kHome = key(scan::kHome);
inline constexpr KeyCode kEnd = key(scan::kEnd);
inline constexpr KeyCode kPgUp = key(scan::kPgUp);
inline constexpr KeyCode kPgDn = key(scan::kPgDn);
inline constexpr KeyCode kIns = key(scan::kIns);
inline constexpr KeyCode kDel = key(scan::kDel);
inline constexpr KeyCode kKeypadPlus = key(scan::kKeypadPlus, '+');
inline constexpr KeyCode kKeypadMinus = key(scan::kKeypadMinus, '-');
inline constexpr KeyCode kCtrlLeft = key(scan::kCtrlLeft);
inline constexpr KeyCode kCtrlRight = key(scan::kCtrlRight);
inline constexpr KeyCode kCtrlHome = key(scan::kCtrlHome);
inline constexpr KeyCode kCtrlEnd = key(scan::kCtrlEnd);
inline constexpr KeyCode kCtrlPgUp = key(scan::kCtrlPgUp);
inline constexpr KeyCode kCtrlPgDn = key(scan::kCtrlPgDn);

static_assert(kEsc == 0x011B && kEnter == 0x1C0D && kKeypadMinus == 0x4A2D && kCtrlPgUp == 0x8400);
}  // namespace keys

}  // namespace platform
