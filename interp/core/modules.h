#pragma once
// The engine's command modules, the build options and the deliverables that
// choose them. A build is the core plus a set of modules; the CommandTable and
// the EngineLinks of an image follow from that set alone.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/core/layout.h"

namespace interp {

// In the order the modules lie in an image; the number is the bit in the
// image's module mask.
enum class Module : uint8_t {
  core,
  box,
  text_line,
  environment,
  string_expressions,
  text_file_window,
  launcher,
  line_preparation,
  percent_forms,
  keys_and_text_output,
  box_merging,
  colours,
  environment_copy,
  key_wait,
  control_flow,
  cursor,
  window_stack,
  menu_selection,
  big_letters,
  fonts,
};
inline constexpr int kModuleCount = 20;

class ModuleSet {
 public:
  constexpr ModuleSet() = default;
  constexpr explicit ModuleSet(uint32_t mask) : mask_(mask) {}
  constexpr ModuleSet(std::initializer_list<Module> modules) {
    for (Module m : modules) mask_ |= bit(m);
  }
  constexpr bool has(Module m) const { return (mask_ & bit(m)) != 0; }
  constexpr ModuleSet with(Module m) const { return ModuleSet(mask_ | bit(m)); }
  constexpr ModuleSet without(Module m) const { return ModuleSet(mask_ & ~bit(m)); }
  constexpr uint32_t mask() const { return mask_; }
  friend constexpr bool operator==(ModuleSet, ModuleSet) = default;

  static constexpr uint32_t kAllMask = (1u << kModuleCount) - 1;
  static constexpr ModuleSet all() { return ModuleSet(kAllMask); }

 private:
  static constexpr uint32_t bit(Module m) { return 1u << uint8_t(m); }
  uint32_t mask_ = 0;
};

std::string_view module_name(Module m);
std::optional<Module> module_by_name(std::string_view name);

struct BuildOptions {
  uint8_t font_mask = 0;
  uint16_t env_size = 0;
  uint8_t argument_option = 0;
  uint8_t break_policy = 'A';
};

struct ProgramBuild {
  ModuleSet modules;
  BuildOptions options;
};

// chooser1, chooser2, chooser3, diskinfo.
std::optional<ProgramBuild> program_build(std::string_view name);
// Options that fit a module set picked by hand: fonts bring the font mask,
// the environment copy its size, the %-forms the ArgumentList.
BuildOptions options_for(ModuleSet modules);

// The commands a CommandTable entry can name.
enum class CommandId : uint8_t {
  none,
  no_op,
  quit,
  break_mode,
  dos_print,
  flow,
  text,
  colours,
  wait_key,
  cursor,
  box,
  window,
  menu,
  big_letters,
  marquee,
  text_file,
  launch,
  shell,
  set_env,
  show_path,
};
inline constexpr int kCommandIdCount = 20;

// The EngineLinks in their order.
enum class Link : uint8_t {
  key_wait,
  text_output,
  line_preparation,
  box_arms,
  window_flag,
  environment_lookup,
  program_path,
  string_expressions,
  refresh,
  start_of_run,
};

using CommandBytes = std::array<uint8_t, layout::kCommandCount>;
using LinkBytes = std::array<uint8_t, layout::kLinkCount>;

// The CommandTable of a build: entry c - "0" names the command of character c.
CommandBytes command_table_for(ModuleSet modules);
// The EngineLinks of a build: each the number + 1 of the module that
// provides it, or 0 when the build leaves it out.
LinkBytes links_for(ModuleSet modules);
// Modules every build carries.
inline constexpr ModuleSet kRequiredModules{Module::core, Module::line_preparation};

}  // namespace interp
