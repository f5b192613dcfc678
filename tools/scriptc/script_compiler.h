#pragma once
// The script compiler: UTF-8 script source to a menu program image.
//
// One script line per source line; lines beginning with "#" are comments and
// empty lines are skipped. Characters map to code page 437; token bytes are
// written in braces ({AND} ... {MID}, or {xHH} for any byte). The compiler
// appends the closing lines "Q", "Q" and "QUIT".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/core/modules.h"

namespace scriptc {

struct CompileResult {
  std::vector<uint8_t> image;       // empty when there are errors
  std::vector<std::string> errors;  // "FILE:LINE: message"
};

// The BigFont blocks to bind, font 1 first (empty: not bound).
using FontBlocks = std::array<std::vector<uint8_t>, interp::layout::kFontCount>;

CompileResult compile_script(std::string_view source, const std::string& file_name,
                             const interp::ProgramBuild& build, const FontBlocks& fonts = {});

// Compiles the fonts of the build's font_mask from DIR/fontN.font; errors as
// FILE:LINE: message.
FontBlocks load_fonts(const std::string& dir, uint8_t font_mask, std::vector<std::string>& errors);

// One source line to script bytes; nullopt with the reason on failure.
std::optional<std::vector<uint8_t>> compile_line(std::string_view line, std::string& error);

// The byte of a token name ("AND", "MID", "x1F"), if it is one.
std::optional<uint8_t> token_byte(std::string_view name);

// "core,line_preparation,control_flow": a module set picked by hand (tests).
std::optional<interp::ModuleSet> parse_module_list(std::string_view list, std::string& error);

}  // namespace scriptc
