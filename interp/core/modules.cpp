#include "interp/core/modules.h"

namespace interp {

namespace {

constexpr std::array<std::string_view, kModuleCount> kModuleNames = {
    "core",         "box",         "text_line",     "environment",  "string_expressions",
    "text_file_window", "launcher", "line_preparation", "percent_forms", "keys_and_text_output",
    "box_merging",  "colours",     "environment_copy", "key_wait",  "control_flow",
    "cursor",       "window_stack", "menu_selection", "big_letters", "fonts",
};

struct CommandOfModule {
  Module module;
  char letter;
  CommandId id;
};

constexpr CommandOfModule kCommands[] = {
    {Module::core, '0', CommandId::no_op},
    {Module::core, ':', CommandId::no_op},
    {Module::core, 'C', CommandId::no_op},
    {Module::core, 'O', CommandId::no_op},
    {Module::core, '\\', CommandId::no_op},
    {Module::core, '_', CommandId::no_op},
    {Module::core, 'n', CommandId::no_op},
    {Module::core, 'Q', CommandId::quit},
    {Module::core, 'W', CommandId::break_mode},
    {Module::core, '@', CommandId::dos_print},
    {Module::box, '5', CommandId::box},
    {Module::text_line, 'N', CommandId::text},
    {Module::environment, 'Y', CommandId::set_env},
    {Module::environment, 'I', CommandId::show_path},
    {Module::text_file_window, 'g', CommandId::text_file},
    {Module::launcher, '1', CommandId::launch},
    {Module::launcher, 'Z', CommandId::shell},
    {Module::colours, '=', CommandId::colours},
    {Module::key_wait, 'A', CommandId::wait_key},
    {Module::control_flow, 'B', CommandId::flow},
    {Module::cursor, '>', CommandId::cursor},
    {Module::window_stack, '`', CommandId::window},
    {Module::menu_selection, 'K', CommandId::menu},
    {Module::big_letters, '4', CommandId::big_letters},
    {Module::big_letters, '2', CommandId::marquee},
};

constexpr std::array<Module, layout::kLinkCount> kLinkProviders = {
    Module::keys_and_text_output,  // key wait
    Module::keys_and_text_output,  // text output
    Module::line_preparation,      // line preparation
    Module::box_merging,           // box character arms
    Module::window_stack,          // window flag
    Module::environment,           // environment lookup
    Module::launcher,              // program path
    Module::string_expressions,    // string expressions
    Module::keys_and_text_output,  // refresh
    Module::environment_copy,      // start-of-run hook
};

constexpr ModuleSet kChooserModules = ModuleSet::all().without(Module::text_file_window);
constexpr ModuleSet kDiskinfoModules{Module::core,          Module::text_line, Module::string_expressions,
                                     Module::line_preparation, Module::keys_and_text_output,
                                     Module::colours,       Module::key_wait,  Module::cursor};
constexpr BuildOptions kChooserOptions{0x0D, 2560, 1, 'A'};
constexpr BuildOptions kDiskinfoOptions{0, 0, 0, 'A'};

}  // namespace

std::string_view module_name(Module m) { return kModuleNames[uint8_t(m)]; }

std::optional<Module> module_by_name(std::string_view name) {
  for (int i = 0; i < kModuleCount; ++i) {
    if (kModuleNames[size_t(i)] == name) return Module(i);
  }
  return std::nullopt;
}

std::optional<ProgramBuild> program_build(std::string_view name) {
  if (name == "chooser1" || name == "chooser2") return ProgramBuild{kChooserModules, kChooserOptions};
  if (name == "chooser3") return ProgramBuild{ModuleSet::all(), kChooserOptions};
  if (name == "diskinfo") return ProgramBuild{kDiskinfoModules, kDiskinfoOptions};
  return std::nullopt;
}

BuildOptions options_for(ModuleSet modules) {
  BuildOptions o;
  if (modules.has(Module::fonts)) o.font_mask = 0x0D;
  if (modules.has(Module::environment_copy)) o.env_size = 2560;
  if (modules.has(Module::percent_forms)) o.argument_option = 1;
  return o;
}

CommandBytes command_table_for(ModuleSet modules) {
  CommandBytes table{};
  for (const CommandOfModule& c : kCommands) {
    if (modules.has(c.module)) table[size_t(c.letter - '0')] = uint8_t(c.id);
  }
  return table;
}

LinkBytes links_for(ModuleSet modules) {
  LinkBytes links{};
  for (size_t i = 0; i < links.size(); ++i) {
    if (modules.has(kLinkProviders[i])) links[i] = uint8_t(uint8_t(kLinkProviders[i]) + 1);
  }
  return links;
}

}  // namespace interp
