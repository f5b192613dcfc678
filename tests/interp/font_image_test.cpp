// The fonts in a menu program image: placed after the engine area and
// before the marker, reached through the FontTable, checked by the loader.

#include <gtest/gtest.h>

#include <cstring>

#include "image_fields.h"
#include "interp/core/script_image.h"
#include "tools/scriptc/script_compiler.h"

namespace {

namespace L = interp::layout;
using interp_test::image_get;
using interp_test::image_set;
using interp_test::image_word;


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
  uint16_t font1 = image_get(b, L::kFontTable.at(0)), font3 = image_get(b, L::kFontTable.at(2)),
           font4 = image_get(b, L::kFontTable.at(3));
  EXPECT_EQ(font1, L::kEngineAreaEnd);
  EXPECT_EQ(image_get(b, L::kFontTable.at(1)), 0);  // font 2 is not in the build
  EXPECT_EQ(font3, font1 + image_word(b, font1));
  EXPECT_EQ(font4, font3 + image_word(b, font3));
  uint16_t marker = uint16_t(font4 + image_word(b, font4));
  EXPECT_EQ(b[marker - 0x100u], ' ');
  EXPECT_EQ(std::memcmp(&b[marker - 0x100u + 2], L::kMarker, 5), 0);
  EXPECT_EQ(image_get(b, L::kScriptStart), marker + 7);
  EXPECT_EQ(interp::check_script_image(b).verdict, interp::ImageVerdict::ok);
}

TEST(FontImage, DiskinfoCarriesNoFonts) {
  std::vector<uint8_t> b = image_with_fonts("diskinfo");
  for (int k = 0; k < L::kFontCount; ++k) EXPECT_EQ(image_get(b, L::kFontTable.at(k)), 0);
  EXPECT_EQ(image_get(b, L::kScriptStart), L::kEngineAreaEnd + 7);
}

TEST(FontImage, TheLoaderRefusesMisplacedFonts) {
  std::vector<uint8_t> good = image_with_fonts("chooser1");
  struct Case {
    const char* name;
    platform::Field<uint16_t> entry;
    uint16_t value;
  };
  uint16_t font4 = image_get(good, L::kFontTable.at(3));
  const Case cases[] = {
      {"inside the engine area", L::kFontTable.at(0), 0x300},
      {"in the script", L::kFontTable.at(3), image_get(good, L::kScriptStart)},
      {"length past the script start", {font4}, 0x4000},
      {"length below its own word", {font4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    image_set(bad, c.entry, c.value);
    interp::ImageCheck check = interp::check_script_image(bad);
    EXPECT_EQ(check.verdict, interp::ImageVerdict::broken);
    EXPECT_NE(check.message.find("lies outside its place"), std::string::npos) << check.message;
  }
}

TEST(FontImage, ScriptcReportsBrokenFontSources) {
  std::vector<std::string> errors;
  scriptc::load_fonts("/nonexistent", 0x01, errors);
  EXPECT_EQ(errors, std::vector<std::string>{"/nonexistent/font1.font: cannot read the font: No such file or directory"});
}

}  // namespace
