// The menu program image: the tables each deliverable gets, the values the
// image holds, and the loader's refusal of broken images.

#include <gtest/gtest.h>

#include "interp/core/script_image.h"
#include "image_fields.h"
#include "script_run.h"

namespace interp_test {
namespace {

namespace L = interp::layout;

// Lists the commands a program's module set gives it, in ASCII order. A command's table entry sits
// at its character minus '0', so 'A' is entry 17 and 'n' entry 62, and a zero entry means the
// program lacks that command. The result of program_build is dereferenced unchecked, so the name
// has to be a known one.
std::string commands_of(const char* program) {
  interp::CommandBytes table = interp::command_table_for(interp::program_build(program)->modules);
  std::string letters;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] != 0) letters.push_back(char('0' + i));
  }
  return letters;
}

TEST(ScriptImage, EachDeliverableHasTheCommandsOfItsModules) {
  EXPECT_EQ(commands_of("diskinfo"), "0:=>@ACNOQW\\_n");
  EXPECT_EQ(commands_of("chooser1"), "01245:=>@ABCIKNOQWYZ\\_`n");
  EXPECT_EQ(commands_of("chooser2"), commands_of("chooser1"));
  EXPECT_EQ(commands_of("chooser3"), "01245:=>@ABCIKNOQWYZ\\_`gn");
}

// A zero link means that the program's modules do not supply it. Every link of chooser3 must be
// filled, so a new Link that its modules leave at zero fails the loop.
TEST(ScriptImage, LinksFollowTheModules) {
  interp::LinkBytes info = interp::links_for(interp::program_build("diskinfo")->modules);
  interp::LinkBytes menu = interp::links_for(interp::program_build("chooser3")->modules);
  auto at = [](const interp::LinkBytes& b, interp::Link l) { return b[size_t(l)]; };
  EXPECT_EQ(at(info, interp::Link::start_of_run), 0);
  EXPECT_EQ(at(info, interp::Link::environment_lookup), 0);
  EXPECT_NE(at(info, interp::Link::line_preparation), 0);
  for (uint8_t b : menu) EXPECT_NE(b, 0);
}

TEST(ScriptImage, LayoutAndInitialValues) {
  interp::ScriptImageSpec spec;
  spec.build = *interp::program_build("chooser3");
  spec.lines = {{'Q'}};
  interp::ImageResult image = interp::build_script_image(spec);
  ASSERT_TRUE(image.error.empty());
  const std::vector<uint8_t>& b = image.bytes;
  EXPECT_EQ(b[0], 0xE9);
  uint16_t end = image_get(b, L::kScriptEnd);
  // E9h is a three-byte near jump whose displacement counts from the instruction after it. The
  // file begins at 100h, hence 103h plus the word at 101h, wrapped to 16 bits.
  EXPECT_EQ(uint16_t(0x103 + image_word(b, 0x101)), end);  // the jump leads to the start-up routine
  EXPECT_EQ(image_get(b, L::kScriptStart), L::kEngineAreaEnd + 7);
  EXPECT_EQ(std::string(b.begin() + (L::kEngineAreaEnd - 0x100), b.begin() + (L::kEngineAreaEnd - 0x100 + 7)),
            "  ZeQu:");
  // The row buffer begins at script_end, the same offset the jump leads to, so it takes the place
  // of the start-up routine. The other two buffers follow 560 and then 256 bytes further on.
  EXPECT_EQ(image_get(b, L::kRowBufferPos), end);
  EXPECT_EQ(image_get(b, L::kLineWorkPos), end + 560);
  EXPECT_EQ(image_get(b, L::kFindBufferPos), end + 560 + 256);
  EXPECT_EQ(image_get(b, L::variable('A')), 1);
  EXPECT_EQ(image_get(b, L::variable('F')), 22);
  EXPECT_EQ(image_get(b, L::variable('I')), 0x17);
  EXPECT_EQ(image_get(b, L::kEnvSize), 2560);
  EXPECT_EQ(image_get(b, L::kFontMask), 0x0D);
  EXPECT_EQ(image_get(b, L::kBreakPolicy), 'A');
  EXPECT_EQ(interp::check_script_image(b).verdict, interp::ImageVerdict::ok);
}

TEST(ScriptImage, TheLoaderRefusesBrokenImages) {
  interp::ScriptImageSpec spec;
  spec.build = *interp::program_build("chooser1");
  spec.lines = {{'@', 'x'}, {'Q'}};
  std::vector<uint8_t> good = interp::build_script_image(spec).bytes;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
  };
  // Each damage breaks one rule. 100h plus the file size is the offset just past the file, so one
  // more lies outside it. The last line's NUL is the sixth byte from the end, so cutting seven
  // bytes moves script_end out of the file. chooser1 has no 'g' command, so a filled 'g' entry
  // contradicts its modules.
  const Case cases[] = {
      {"truncated engine area", [](auto& b) { b.resize(0x100); }, "truncated"},
      {"script_end beyond the file", [](auto& b) { image_set(b, L::kScriptEnd, uint16_t(0x100 + b.size() + 1)); },
       "outside the file"},
      {"script_start before the script", [](auto& b) { image_set(b, L::kScriptStart, 0x200); }, "outside the file"},
      {"no NUL-ended last line", [](auto& b) { b[size_t(b.size() - 6)] = 'x'; }, "no NUL"},
      {"file cut inside the script", [](auto& b) { b.resize(b.size() - 7); }, "outside the file"},
      {"damaged command table", [](auto& b) { image_set(b, L::kCommandTable.at('g' - '0'), 15); }, "command table"},
      {"unknown modules",
       [](auto& b) { image_set(b, L::kModuleMask, (image_get(b, L::kModuleMask) & 0xFFFF) | 0x80000000u); },
       "module set"},
      {"unknown format", [](auto& b) { b[L::kSignature - 0x100u + 7] = 9; }, "format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that damages do not add up and hide which check refused the
    // image.
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    interp::ImageCheck check = interp::check_script_image(bad);
    EXPECT_EQ(check.verdict, interp::ImageVerdict::broken);
    EXPECT_NE(check.message.find(c.message), std::string::npos) << check.message;
    ScriptRun run = run_image(bad, {});
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
  }
  // A file that lacks the engine's marks is not_mine rather than broken, so the loader can tell a
  // foreign program from a damaged menu.
  EXPECT_EQ(interp::check_script_image(std::vector<uint8_t>{'M', 'Z', 1, 2}).verdict,
            interp::ImageVerdict::not_mine);
}

}  // namespace
}  // namespace interp_test
