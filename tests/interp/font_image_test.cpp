// The fonts in a menu program image: placed after the engine area and
// before the marker, reached through the FontTable, checked by the loader.

#include <gtest/gtest.h>

#include <cstring>

#include "interp/core/script_image.h"
#include "tools/scriptc/script_compiler.h"

namespace {

namespace L = interp::layout;

uint16_t word(const std::vector<uint8_t>& b, uint16_t at) { return uint16_t(b[at - 0x100u] | (b[at - 0x100u + 1] << 8)); }
void set_word(std::vector<uint8_t>& b, uint16_t at, uint16_t v) {
  b[at - 0x100u] = uint8_t(v);
  b[at - 0x100u + 1] = uint8_t(v >> 8);
}

std::vector<uint8_t> image_with_fonts(const char* program) {
  interp::ScriptImageSpec spec;
  spec.build = *interp::program_build(program);
  spec.lines = {{'Q'}};
  std::vector<std::string> errors;
  spec.fonts = scriptc::load_fonts(FONT_DIR, spec.build.options.font_mask, errors);
  EXPECT_TRUE(errors.empty());
  interp::ImageResult image = interp::build_script_image(spec);
  EXPECT_TRUE(image.error.empty()) << image.error;
  return image.bytes;
}

TEST(FontImage, FontsLieEndToEndBetweenTheEngineAreaAndTheMarker) {
  std::vector<uint8_t> b = image_with_fonts("chooser2");
  uint16_t font1 = word(b, L::kFontTable), font3 = word(b, L::kFontTable + 4), font4 = word(b, L::kFontTable + 6);
  EXPECT_EQ(font1, L::kEngineAreaEnd);
  EXPECT_EQ(word(b, L::kFontTable + 2), 0);  // font 2 is not in the build
  EXPECT_EQ(font3, font1 + word(b, font1));
  EXPECT_EQ(font4, font3 + word(b, font3));
  uint16_t marker = uint16_t(font4 + word(b, font4));
  EXPECT_EQ(b[marker - 0x100u], ' ');
  EXPECT_EQ(std::memcmp(&b[marker - 0x100u + 2], L::kMarker, 5), 0);
  EXPECT_EQ(word(b, L::kScriptStart), marker + 7);
  EXPECT_EQ(interp::check_script_image(b).verdict, interp::ImageVerdict::ok);
}

TEST(FontImage, DiskinfoCarriesNoFonts) {
  std::vector<uint8_t> b = image_with_fonts("diskinfo");
  for (int k = 0; k < L::kFontCount; ++k) EXPECT_EQ(word(b, uint16_t(L::kFontTable + 2 * k)), 0);
  EXPECT_EQ(word(b, L::kScriptStart), L::kEngineAreaEnd + 7);
}

TEST(FontImage, TheLoaderRefusesMisplacedFonts) {
  std::vector<uint8_t> good = image_with_fonts("chooser1");
  struct Case {
    const char* name;
    uint16_t entry, value;
  };
  uint16_t font4 = word(good, L::kFontTable + 6);
  const Case cases[] = {
      {"inside the engine area", L::kFontTable, 0x300},
      {"in the script", L::kFontTable + 6, word(good, L::kScriptStart)},
      {"length past the script start", font4, 0x4000},
      {"length below its own word", font4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    set_word(bad, c.entry, c.value);
    interp::ImageCheck check = interp::check_script_image(bad);
    EXPECT_EQ(check.verdict, interp::ImageVerdict::broken);
    EXPECT_NE(check.message.find("lies outside its place"), std::string::npos) << check.message;
  }
}

TEST(FontImage, ScriptcReportsBrokenFontSources) {
  std::vector<std::string> errors;
  scriptc::load_fonts("/nonexistent", 0x01, errors);
  EXPECT_EQ(errors, std::vector<std::string>{"/nonexistent/font1.font: cannot read the font"});
}

}  // namespace
