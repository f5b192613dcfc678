#include "tools/scriptc/script_compiler.h"

#include "tools/fontc/font_compiler.h"

#include <cstdio>

#include "interp/core/script_image.h"
#include "interp/core/tokens.h"
#include "platform/cp437.h"

namespace scriptc {

namespace {

struct NamedToken {
  std::string_view name;
  uint8_t byte;
};

// Number-field tokens, then those of the string functions.
constexpr NamedToken kTokens[] = {
    {"AND", interp::kTokenAnd},      {"OR", interp::kTokenOr},
    {"XOR", interp::kTokenXor},      {"MOD", interp::kTokenMod},
    {"VAR", interp::kTokenVariable}, {"LEN", interp::kTokenLength},
    {"VAL", interp::kTokenValue},    {"ASC", interp::kTokenCode},
    {"POS", interp::kTokenPosition}, {"END", interp::kTokenTextEnd},
    {"UPPER", interp::kTokenUpper},  {"LOWER", interp::kTokenLower},
    {"TRIM", interp::kTokenTrim},    {"CHR", interp::kTokenChr},
    {"MID", interp::kTokenMid},
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string utf8_of(char32_t c) {
  std::string s;
  platform::append_utf8(s, c);
  return s;
}

}  // namespace

std::optional<uint8_t> token_byte(std::string_view name) {
  for (const NamedToken& t : kTokens) {
    if (t.name == name) return t.byte;
  }
  if (name.size() == 3 && name[0] == 'x' && hex_digit(name[1]) >= 0 && hex_digit(name[2]) >= 0) {
    return uint8_t(hex_digit(name[1]) * 16 + hex_digit(name[2]));
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> compile_line(std::string_view line, std::string& error) {
  std::vector<char32_t> chars;
  size_t bad = 0;
  if (!platform::decode_utf8(line, chars, &bad)) {
    error = "malformed UTF-8 at byte " + std::to_string(bad + 1);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    if (c == U'{') {
      size_t close = i + 1;
      while (close < chars.size() && chars[close] != U'}' && chars[close] < 0x80) ++close;
      if (close >= chars.size() || chars[close] != U'}') {
        error = "\"{\" without its \"}\" (a brace itself is written {x7B})";
        return std::nullopt;
      }
      std::string name;
      for (size_t k = i + 1; k < close; ++k) name.push_back(char(chars[k]));
      std::optional<uint8_t> b = token_byte(name);
      if (!b) {
        error = "unknown token {" + name + "}";
        return std::nullopt;
      }
      if (*b == 0) {
        error = "{x00} would end the line: a script line cannot hold byte 00h";
        return std::nullopt;
      }
      out.push_back(*b);
      i = close;
      continue;
    }
    std::optional<uint8_t> b = platform::unicode_to_cp437(c);
    if (!b) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
      error = "character \"" + utf8_of(c) + "\" (" + code + ") is not in code page 437";
      return std::nullopt;
    }
    out.push_back(*b);
  }
  if (out.size() > interp::layout::kLineMax) {
    error = "line of " + std::to_string(out.size()) + " bytes: a script line holds at most " +
            std::to_string(interp::layout::kLineMax) + " before expansion";
    return std::nullopt;
  }
  return out;
}

CompileResult compile_script(std::string_view source, const std::string& file_name,
                             const interp::ProgramBuild& build, const FontBlocks& fonts) {
  CompileResult result;
  interp::ScriptImageSpec spec;
  spec.build = build;
  spec.fonts = fonts;
  size_t number = 0;
  size_t pos = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string error;
    auto bytes = compile_line(line, error);
    if (!bytes) {
      result.errors.push_back(file_name + ":" + std::to_string(number) + ": " + error);
      continue;
    }
    spec.lines.push_back(std::move(*bytes));
  }
  for (std::string_view closing : {"Q", "Q", "QUIT"}) {
    spec.lines.emplace_back(closing.begin(), closing.end());
  }
  if (!result.errors.empty()) return result;
  interp::ImageResult image = interp::build_script_image(spec);
  if (!image.error.empty()) {
    result.errors.push_back(file_name + ":" + std::to_string(number) + ": " + image.error);
    return result;
  }
  result.image = std::move(image.bytes);
  return result;
}

FontBlocks load_fonts(const std::string& dir, uint8_t font_mask, std::vector<std::string>& errors) {
  FontBlocks fonts;
  for (size_t k = 0; k < fonts.size(); ++k) {
    if ((font_mask & (1u << k)) == 0) continue;
    std::string path = dir + "/font" + std::to_string(k + 1) + ".font";
    fontc::FontResult font = fontc::compile_font_file(path);
    errors.insert(errors.end(), font.errors.begin(), font.errors.end());
    if (font.errors.empty() && font.number != int(k + 1)) {
      errors.push_back(path + ":1: the file holds font " + std::to_string(font.number) + ", not font " +
                       std::to_string(k + 1));
      continue;
    }
    fonts[k] = std::move(font.block);
  }
  return fonts;
}

std::optional<interp::ModuleSet> parse_module_list(std::string_view list, std::string& error) {
  interp::ModuleSet set = interp::kRequiredModules;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find(',', pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view name = list.substr(pos, end - pos);
    pos = end + 1;
    if (name.empty()) continue;
    auto m = interp::module_by_name(name);
    if (!m) {
      error = "unknown module " + std::string(name);
      return std::nullopt;
    }
    set = set.with(*m);
  }
  return set;
}

}  // namespace scriptc
