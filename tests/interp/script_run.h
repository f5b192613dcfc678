#pragma once
// Runs a menu script on a scripted machine: compiles the source, writes the
// program file into a temporary drive C:, runs it and keeps what a test
// looks at: the exit code, the screen, and the engine's segment as it was
// when the program called DOS to end (its variables, its PSP).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/screen_dump.h"
#include "interp/core/layout.h"
#include "interp/menu_program.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "tools/scriptc/script_compiler.h"

namespace interp_test {

struct RunSetup {
  std::string program = "chooser1";
  std::optional<interp::ModuleSet> modules;  // a module set picked by hand
  std::string tail;                          // command tail, e.g. " M"
  std::vector<std::string> environment;
  platform::MachineConfig config;
  std::string keys;
  platform::WallClock clock = host::default_script_clock();
  std::string file = "MENU.COM";  // path under drive C:, "/" between directories
  // Called when the program writes a character through DOS function 02h.
  std::function<void(platform::Machine&, uint8_t)> on_output;
  // Further files under C: (children, batch files) and the program kinds
  // that run them.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::function<void(platform::Dos&)> kinds;
  // Called with the machine before the program starts.
  std::function<void(platform::Machine&)> before;
  // Called with the drive's host directory once the run has ended.
  std::function<void(const std::filesystem::path&)> after;
};

struct ScriptRun {
  bool started = false;
  std::string error;
  int exit_code = -1;
  std::string screen;
  std::vector<std::string> rows;  // screen lines without trailing blanks
  int beeps = 0;
  uint16_t psp = 0;
  std::vector<uint8_t> segment;   // the engine's 64 KB segment at its exit call
  uint16_t largest_free_at_exit = 0;
  uint16_t block_size_at_exit = 0;  // paragraphs of the engine's own block
  platform::FarPtr int21_after, int1b_after;

  uint8_t byte(uint16_t offset) const { return segment.at(offset); }
  uint16_t word(uint16_t offset) const { return uint16_t(segment.at(offset) | (segment.at(offset + 1u) << 8)); }
  template <class T>
  T get(platform::Field<T> field) const { return platform::read_field(std::span(segment), 0, field); }
  uint16_t var(uint8_t code) const { return get(interp::layout::variable(code)); }
};

inline std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::vector<std::string> split_rows(const std::string& screen) {
  std::vector<std::string> rows;
  size_t pos = 0;
  while (pos < screen.size()) {
    size_t end = screen.find('\n', pos);
    if (end == std::string::npos) end = screen.size();
    rows.push_back(trim_right(screen.substr(pos, end - pos)));
    pos = end + 1;
  }
  return rows;
}

inline std::vector<uint8_t> compile_or_fail(const std::string& source, const RunSetup& setup) {
  auto build = interp::program_build(setup.program);
  EXPECT_TRUE(build.has_value());
  if (setup.modules) {
    build->modules = *setup.modules;
  }
  scriptc::CompileResult c = scriptc::compile_script(source, "test.src", *build);
  for (const std::string& e : c.errors) ADD_FAILURE() << e;
  return c.image;
}

inline ScriptRun run_image(const std::vector<uint8_t>& image, const RunSetup& setup) {
  ScriptRun out;
  testing_support::TempDir dir;
  std::filesystem::path file = dir.write(setup.file, image);
  for (const auto& [name, bytes] : setup.files) dir.write(name, bytes);
  platform::MachineConfig config = setup.config;
  config.drives.insert(config.drives.begin(), {2, dir.path()});
  for (const std::string& v : setup.environment) config.environment.push_back(v);
  testing_support::TestMachine t(setup.keys, config, setup.clock);
  platform::Machine& m = *t.machine;
  m.dos().register_program_kind(interp::menu_program_kind());
  if (setup.kinds) setup.kinds(m.dos());
  if (setup.before) setup.before(m);

  // Downstream of the engine's own hook: sees its terminate call with the
  // engine's memory still allocated.
  platform::FarPtr dos_vector = m.interrupts().vector(0x21);
  platform::FarPtr watcher{0xF000, 0x1000};
  m.interrupts().install(watcher, [&](platform::Registers& r) {
    platform::Dos& dos = m.dos();
    // The menu program is the root's child; its children end here too.
    bool menu = platform::PspView(m.memory(), dos.current_psp()).parent() == dos.root_psp();
    if (r.ah() == 0x4C && dos.current_psp() != dos.root_psp() && menu && out.segment.empty()) {
      out.psp = dos.current_psp();
      out.segment = m.memory().read_block(platform::linear(out.psp, 0), 0x10000);
      out.largest_free_at_exit = dos.arena().largest_free();
      out.block_size_at_exit = dos.arena().size(out.psp);
      out.int21_after = m.interrupts().vector(0x21);
      out.int1b_after = m.interrupts().vector(0x1B);
    }
    if (r.ah() == 0x02 && setup.on_output) setup.on_output(m, r.dl());
    m.interrupts().call(dos_vector, r);
  });
  m.interrupts().set_vector(0x21, watcher);

  try {
    auto result = m.run_program(file, setup.tail);
    out.started = result.started;
    out.error = result.error;
    out.exit_code = result.exit_code;
  } catch (const platform::HostStop&) {
    out.started = true;
  }
  out.screen = host::screen_text(m);
  out.rows = split_rows(out.screen);
  out.beeps = t.host.beeps();
  if (setup.after) setup.after(dir.path());
  return out;
}

inline ScriptRun run_source(const std::string& source, const RunSetup& setup = {}) {
  std::vector<uint8_t> image = compile_or_fail(source, setup);
  if (image.empty()) return {};
  return run_image(image, setup);
}

// The first rows of the screen that are not empty, up to the last non-empty one.
inline std::vector<std::string> text_rows(const ScriptRun& run) {
  std::vector<std::string> rows = run.rows;
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace interp_test
