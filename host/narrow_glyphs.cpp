#include "host/narrow_glyphs.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace host {

namespace {

// The alternate-set characters (VT100 names in terminfo) and their ASCII
// stand-ins, as the terminal database documents the defaults.
constexpr NarrowGlyph kUpperLeft{'l', '+'}, kUpperRight{'k', '+'}, kLowerLeft{'m', '+'},
    kLowerRight{'j', '+'}, kLeftTee{'t', '+'}, kRightTee{'u', '+'}, kBottomTee{'v', '+'},
    kTopTee{'w', '+'}, kHorizontal{'q', '-'}, kVertical{'x', '|'}, kCross{'n', '+'},
    kCheckerBoard{'a', ':'}, kBlock{'0', '#'}, kDiamond{'`', '+'},
    kDegree{'f', '\''}, kPlusMinus{'g', '#'}, kBullet{'~', 'o'}, kLeftArrow{',', '<'},
    kRightArrow{'+', '>'}, kDownArrow{'.', 'v'}, kUpArrow{'-', '^'}, kLessEqual{'y', '<'},
    kGreaterEqual{'z', '>'}, kPi{'{', '*'}, kSterling{'}', 'f'};

constexpr NarrowGlyph ascii(char c) { return {0, c}; }

// 01h-1Fh: the screen's symbols.
constexpr NarrowGlyph kSymbols[32] = {
    ascii(' '), ascii('o'), ascii('o'), ascii('*'), kDiamond,    ascii('*'), ascii('*'), kBullet,
    ascii('#'), ascii('o'), ascii('#'), ascii('o'), ascii('o'), ascii('d'), ascii('d'), ascii('*'),
    kRightArrow, kLeftArrow, ascii('|'), ascii('!'), ascii('P'), ascii('S'), ascii('_'), ascii('|'),
    kUpArrow,   kDownArrow, kRightArrow, kLeftArrow, ascii('L'), ascii('-'), kUpArrow, kDownArrow,
};

// 80h-FFh: letters with accents, the Greek, the lines and blocks, signs.
constexpr NarrowGlyph kHigh[128] = {
    // 80
    ascii('C'), ascii('u'), ascii('e'), ascii('a'), ascii('a'), ascii('a'), ascii('a'), ascii('c'),
    ascii('e'), ascii('e'), ascii('e'), ascii('i'), ascii('i'), ascii('i'), ascii('A'), ascii('A'),
    // 90
    ascii('E'), ascii('a'), ascii('A'), ascii('o'), ascii('o'), ascii('o'), ascii('u'), ascii('u'),
    ascii('y'), ascii('O'), ascii('U'), ascii('c'), kSterling,  ascii('Y'), ascii('P'), ascii('f'),
    // A0
    ascii('a'), ascii('i'), ascii('o'), ascii('u'), ascii('n'), ascii('N'), ascii('a'), ascii('o'),
    ascii('?'), ascii('-'), ascii('-'), ascii('2'), ascii('4'), ascii('!'), ascii('<'), ascii('>'),
    // B0: shades, then lines
    kCheckerBoard, kCheckerBoard, kCheckerBoard, kVertical, kRightTee, kRightTee, kRightTee, kUpperRight,
    kUpperRight, kRightTee, kVertical, kUpperRight, kLowerRight, kLowerRight, kLowerRight, kUpperRight,
    // C0
    kLowerLeft, kBottomTee, kTopTee,    kLeftTee,   kHorizontal, kCross,     kLeftTee,    kLeftTee,
    kLowerLeft, kUpperLeft, kBottomTee, kTopTee,    kLeftTee,    kHorizontal, kCross,     kBottomTee,
    // D0: lines, then blocks
    kBottomTee, kTopTee,    kTopTee,    kLowerLeft, kLowerLeft, kUpperLeft, kUpperLeft, kCross,
    kCross,     kLowerRight, kUpperLeft, kBlock,    kBlock,     kBlock,     kBlock,     kBlock,
    // E0: Greek and mathematics
    ascii('a'), ascii('B'), ascii('G'), kPi,        ascii('S'), ascii('s'), ascii('u'), ascii('t'),
    ascii('F'), ascii('O'), ascii('O'), ascii('d'), ascii('8'), ascii('f'), ascii('e'), ascii('n'),
    // F0
    ascii('='), kPlusMinus, kGreaterEqual, kLessEqual, ascii('('), ascii(')'), ascii('/'), ascii('~'),
    kDegree,    ascii('.'), kBullet,    ascii('v'), ascii('n'), ascii('2'), kBlock,     ascii(' '),
};

}  // namespace

NarrowGlyph narrow_glyph(uint8_t b) {
  if (b < 0x20) return kSymbols[b];
  if (b == 0x7F) return ascii('^');  // the house
  if (b < 0x80) return ascii(char(b));
  return kHigh[b - 0x80];
}

bool locale_name_is_utf8(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string codeset;
  for (char c : name.substr(dot + 1)) {
    if (c == '@') break;  // a modifier: en_US.UTF-8@euro
    if (c != '-') codeset += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return codeset == "utf8";
}

bool locale_is_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return locale_name_is_utf8(value);
  }
  return false;  // the C locale
}

}  // namespace host
