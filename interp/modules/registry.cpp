#include "interp/modules/registry.h"

#include "interp/core/dos_print.h"
#include "interp/core/line_expansion.h"
#include "interp/core/run_loop.h"
#include "interp/core/startup.h"
#include "interp/modules/box.h"
#include "interp/modules/big_letters.h"
#include "interp/modules/box_merge.h"
#include "interp/modules/colours.h"
#include "interp/modules/control_flow.h"
#include "interp/modules/environment.h"
#include "interp/modules/launcher.h"
#include "interp/modules/menu_selection.h"
#include "interp/modules/cursor.h"
#include "interp/modules/key_input.h"
#include "interp/modules/key_wait.h"
#include "interp/modules/window_stack.h"
#include "interp/modules/percent_forms.h"
#include "interp/modules/string_expressions.h"
#include "interp/modules/text_file_window.h"
#include "interp/modules/text_line.h"
#include "interp/modules/text_output.h"

namespace interp {

namespace {

// The handler behind each command number; a slot no module fills has none,
// so a line that reaches it does nothing.
CommandHandler handler_of(CommandId id) {
  switch (id) {
    case CommandId::no_op: return no_op_command;
    case CommandId::quit: return cmd_quit;
    case CommandId::break_mode: return cmd_break_mode;
    case CommandId::dos_print: return cmd_dos_print;
    case CommandId::flow: return cmd_flow;
    case CommandId::set_env: return cmd_set;
    case CommandId::show_path: return cmd_show_path;
    case CommandId::launch: return launch_program;
    case CommandId::shell: return cmd_shell;
    case CommandId::text: return cmd_text;
    case CommandId::colours: return cmd_colours;
    case CommandId::menu: return cmd_menu;
    case CommandId::wait_key: return cmd_wait_key;
    case CommandId::cursor: return cmd_cursor;
    case CommandId::text_file: return cmd_view_file;
    case CommandId::box: return cmd_box;
    case CommandId::window: return cmd_window;
    case CommandId::big_letters: return cmd_big_text;
    case CommandId::marquee: return cmd_marquee;
    default: return nullptr;
  }
}

}  // namespace

EngineTables tables_for(ModuleSet modules) {
  EngineTables t;
  CommandBytes bytes = command_table_for(modules);
  for (size_t i = 0; i < bytes.size(); ++i) t.commands[i] = handler_of(CommandId(bytes[i]));
  if (modules.has(Module::line_preparation)) t.links.expand_line = expand_line;
  if (modules.has(Module::percent_forms)) t.percent_form = expand_percent_form;
  if (modules.has(Module::environment)) t.links.find_env_var = find_env_var;
  if (modules.has(Module::environment_copy)) t.links.start_of_run = make_private_environment;
  if (modules.has(Module::launcher)) t.links.path_buffer = layout::kPathBuffer;
  if (modules.has(Module::keys_and_text_output)) {
    t.links.put_text = put_text;
    t.links.refresh = put_text;
  }
  if (modules.has(Module::box_merging)) t.links.box_arm_bits = kBoxArmBits.data();
  if (modules.has(Module::string_expressions)) t.links.eval_string_expression = eval_string_expression;
  if (modules.has(Module::keys_and_text_output)) t.links.wait_key = wait_key;
  if (modules.has(Module::window_stack)) t.links.window_flag = layout::kDropFlag.offset;
  return t;
}

}  // namespace interp
