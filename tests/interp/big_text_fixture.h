#pragma once
// A text fixture whose image carries the build's fonts, compiled from the
// font sources of the payloads.

#include <stdexcept>

#include "text_fixture.h"
#include "platform/cp437.h"
#include "tools/scriptc/script_compiler.h"

namespace interp_test {

class BigTextFixture : public TextFixture {
 public:
  explicit BigTextFixture(const char* program = "chooser1") : TextFixture(program) {
    interp::ScriptImageSpec spec;
    spec.build = *interp::program_build(program);
    spec.lines.push_back({'Q'});
    std::vector<std::string> errors;
    spec.fonts = scriptc::load_fonts(FONT_DIR, spec.build.options.font_mask, errors);
    if (!errors.empty()) throw std::runtime_error(errors.front());
    interp::ImageResult image = interp::build_script_image(spec);
    t.memory().copy_in(platform::linear(kSegment, interp::layout::kOrigin), image.bytes);
    state().set(interp::layout::kDisplaySegment, kScreen);
    state().set(interp::layout::kOutputSegment, kScreen);
  }

  // Screen rows as UTF-8, from a column, n cells each; the filler cell FFh
  // shows as "_".
  std::vector<std::string> rows(int row, int column, int n, int count) {
    std::vector<std::string> out;
    for (int r = 0; r < count; ++r) {
      std::string cells = text(row + r, column, n);
      for (char& c : cells) {
        if (uint8_t(c) == 0xFF) c = '_';
      }
      out.push_back(platform::cp437_to_utf8(cells));
    }
    return out;
  }
};

}  // namespace interp_test
