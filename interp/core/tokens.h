#pragma once
// The one-byte tokens the script compiler writes into number fields and
// string functions.

#include <cstdint>

namespace interp {

// Number fields.
inline constexpr uint8_t kTokenAnd = 0xE0;
inline constexpr uint8_t kTokenOr = 0xE1;
inline constexpr uint8_t kTokenXor = 0xE2;
inline constexpr uint8_t kTokenMod = 0xE3;
inline constexpr uint8_t kTokenCode = 0xF4;      // character code of a text
inline constexpr uint8_t kTokenValue = 0xF5;     // number value of a text
inline constexpr uint8_t kTokenTextEnd = 0xF7;   // closes the texts of the measures
inline constexpr uint8_t kTokenVariable = 0xF8;  // then a variable code
inline constexpr uint8_t kTokenPosition = 0xFD;  // position of one text in another
inline constexpr uint8_t kTokenLength = 0xFE;    // length of a text

// String functions.
inline constexpr uint8_t kTokenChr = 0xF6;
inline constexpr uint8_t kTokenUpper = 0xF9;
inline constexpr uint8_t kTokenLower = 0xFA;
inline constexpr uint8_t kTokenTrim = 0xFB;
inline constexpr uint8_t kTokenMid = 0xFC;

}  // namespace interp
