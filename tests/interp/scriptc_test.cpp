// The script compiler: tokens, characters, comments and its errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "interp/core/script_image.h"
#include "support/temp_dir.h"
#include "tools/scriptc/script_compiler.h"

namespace scriptc {
namespace {

namespace L = interp::layout;

std::vector<std::vector<uint8_t>> script_lines(const std::vector<uint8_t>& image) {
  std::vector<std::vector<uint8_t>> lines(1);
  uint16_t end = platform::read_field(std::span(image), L::kOrigin, L::kScriptEnd);
  for (uint16_t p = platform::read_field(std::span(image), L::kOrigin, L::kScriptStart); p < end; ++p) {
    uint8_t c = image[p - 0x100u];
    if (c == 0) {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  lines.pop_back();
  return lines;
}

TEST(ScriptCompiler, TokensAndCharacters) {
  struct Case {
    const char* source;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"A{AND}{OR}{XOR}{MOD}", {'A', 0xE0, 0xE1, 0xE2, 0xE3}},
      {"{VAR}A{LEN}{VAL}{ASC}{POS}{END}", {0xF8, 'A', 0xFE, 0xF5, 0xF4, 0xFD, 0xF7}},
      {"{UPPER}{LOWER}{TRIM}{CHR}{MID}", {0xF9, 0xFA, 0xFB, 0xF6, 0xFC}},
      {"{x7B}{xff}", {0x7B, 0xFF}},
      {"╔═╗ █", {0xC9, 0xCD, 0xBB, ' ', 0xDB}},
      {"Zürich ½", {'Z', 0x81, 'r', 'i', 'c', 'h', ' ', 0xAB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string error;
    auto bytes = compile_line(c.source, error);
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_EQ(*bytes, c.bytes);
  }
}

TEST(ScriptCompiler, CommentsAndEmptyLinesAreSkippedAndClosingLinesAdded) {
  CompileResult r = compile_script("# a comment\n\n@one\r\n  \n#x\n:end\n", "s.src", *interp::program_build("diskinfo"));
  ASSERT_TRUE(r.errors.empty());
  std::vector<std::vector<uint8_t>> expected = {
      {'@', 'o', 'n', 'e'}, {' ', ' '}, {':', 'e', 'n', 'd'}, {'Q'}, {'Q'}, {'Q', 'U', 'I', 'T'}};
  EXPECT_EQ(script_lines(r.image), expected);
  EXPECT_EQ(interp::check_script_image(r.image).verdict, interp::ImageVerdict::ok);
}

TEST(ScriptCompiler, ErrorsNameFileAndLineAndWriteNoImage) {
  struct Case {
    std::string source;
    std::string error;
  };
  const Case cases[] = {
      {"@ok\n@{FOO}\n", "s.src:2: unknown token {FOO}"},
      {"@x{AND\n", "s.src:1: \"{\" without its \"}\" (a brace itself is written {x7B})"},
      {"@€\n", "s.src:1: character \"€\" (U+20AC) is not in code page 437"},
      {"@a\tb\n", "s.src:1: character \"\t\" (U+0009) is not in code page 437"},
      {"@{x00}\n", "s.src:1: {x00} would end the line: a script line cannot hold byte 00h"},
      {"#\n@" + std::string(255, 'x') + "\n", "s.src:2: line of 256 bytes: a script line holds at most 255 before expansion"},
      {"@\xC3\n", "s.src:1: malformed UTF-8 at byte 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    CompileResult r = compile_script(c.source, "s.src", *interp::program_build("chooser1"));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], c.error);
    EXPECT_TRUE(r.image.empty());
  }
  CompileResult longest = compile_script("@" + std::string(254, 'x') + "\n", "s.src", *interp::program_build("chooser1"));
  EXPECT_TRUE(longest.errors.empty());
}

TEST(ScriptCompiler, ProgramsAndModuleLists) {
  auto c3 = interp::program_build("chooser3");
  ASSERT_TRUE(c3);
  EXPECT_EQ(c3->modules, interp::ModuleSet::all());
  EXPECT_EQ(c3->options.env_size, 2560);
  EXPECT_FALSE(interp::program_build("chooser4"));
  std::string error;
  auto set = parse_module_list("control_flow,percent_forms", error);
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->has(interp::Module::core));
  EXPECT_TRUE(set->has(interp::Module::line_preparation));
  EXPECT_TRUE(set->has(interp::Module::control_flow));
  EXPECT_FALSE(set->has(interp::Module::box));
  // Options that fit a hand-picked set: %-forms bring the ArgumentList.
  interp::BuildOptions o = interp::options_for(*set);
  EXPECT_EQ(o.argument_option, 1);
  EXPECT_EQ(o.font_mask, 0);
  EXPECT_EQ(o.env_size, 0);
  EXPECT_EQ(interp::options_for(interp::ModuleSet::all()).font_mask, 0x0D);
  EXPECT_FALSE(parse_module_list("core,nonsense", error));
  EXPECT_EQ(error, "unknown module nonsense");
}

}  // namespace
}  // namespace scriptc
