// The runner with a menu program: the scripted run, its screen and status.

#include <gtest/gtest.h>

#include <sstream>

#include "apps/bookdisk/runner.h"
#include "script_run.h"

namespace interp_test {
namespace {

// Holds what a call of run_scripted needs. The directory belongs to the object, so the files named
// in the options last as long as the tests use it.
struct Runner {
  testing_support::TempDir dir;
  bookdisk::Options options;
  std::ostringstream out, err;

  Runner(const std::string& source, const char* program = "chooser1") {
    RunSetup setup;
    setup.program = program;
    options.program = dir.write("MENU.COM", compile_or_fail(source, setup));
    options.keys = dir.write("keys", "").string();
    // With "-" the screen is written to out, where the tests read it.
    options.screen = "-";
  }
  int run() { return bookdisk::run_scripted(options, out, err); }
};

TEST(Runner, AMenuProgramRunsHeadless) {
  Runner r("@%{VAR}]% KB, %1\nQ\n");
  // The script prints the memory size through the variable ], and the argument below reaches it as
  // %1.
  r.options.memory_kb = 512;
  r.options.arguments = {"hello"};
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(split_rows(r.out.str())[0], "512 KB, hello");
  EXPECT_EQ(r.err.str(), "");
}

TEST(Runner, ABrokenImageIsRefusedWithAMessage) {
  Runner r("Q\n");
  std::vector<uint8_t> image = compile_or_fail("Q\n", {});
  image.resize(image.size() - 6);  // the script loses its end
  // Takes the place of the valid program that the constructor wrote.
  r.options.program = r.dir.write("BROKEN.COM", image);
  EXPECT_EQ(r.run(), bookdisk::kStatusCannotRun);
  EXPECT_NE(r.err.str().find("script_start/script_end lie outside the file"), std::string::npos) << r.err.str();
}

}  // namespace
}  // namespace interp_test
