#pragma once
// Code page 437, the character set of the PC's text screen, and its mapping
// to Unicode: the one table of the project, used for screen dumps, the
// terminal and the compilers. Bytes 01h-1Fh and 7Fh are the screen's glyphs
// (smileys, arrows, the house), not control characters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

char32_t cp437_to_unicode(uint8_t byte);
// The byte showing this character; none for characters the code page lacks.
// Byte 00h has no character of its own and is never given.
std::optional<uint8_t> unicode_to_cp437(char32_t c);

void append_utf8(std::string& out, char32_t c);
std::string cp437_to_utf8(std::string_view bytes);

// Decodes UTF-8; false at the first malformed sequence (its byte offset in *error_at).
bool decode_utf8(std::string_view text, std::vector<char32_t>& out, size_t* error_at = nullptr);

}  // namespace platform
