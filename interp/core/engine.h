#pragma once
// The menu script interpreter's engine object: the machine it runs on, its
// program segment (where all of its state lives, see engine_state.h) and the
// two tables by which the core reaches the command modules of the build.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "interp/core/engine_state.h"
#include "interp/core/modules.h"
#include "platform/machine.h"

namespace interp {

class Engine;
class LineWriter;

// A command handler: entered with argument_pointer at the line copy's second
// character; returns to the run loop or ends the program.
using CommandHandler = void (*)(Engine&);
using CommandTable = std::array<CommandHandler, layout::kCommandCount>;

// The entry points that modules reach through the link table. A link the
// build leaves out is empty (nullptr or 0).
struct EngineLinks {
  std::optional<platform::KeyCode> (*wait_key)(Engine&) = nullptr;
  void (*put_text)(Engine&) = nullptr;
  uint16_t (*expand_line)(Engine&, uint16_t line) = nullptr;
  const uint8_t* box_arm_bits = nullptr;  // BoxArmBits: 40 bytes for B3h to DAh
  uint16_t window_flag = 0;   // offset of the window stack's no-restore flag
  std::optional<uint16_t> (*find_env_var)(Engine&, std::string_view name) = nullptr;
  uint16_t path_buffer = 0;   // offset of the PathBuffer
  uint16_t (*eval_string_expression)(Engine&, uint16_t text) = nullptr;
  void (*refresh)(Engine&) = nullptr;
  void (*start_of_run)(Engine&) = nullptr;
};

// The one direct join of line preparation and the %-forms module: given the
// read position after a "%", writes the form's text and returns the read
// position after the form.
using PercentFormHandler = uint16_t (*)(Engine&, uint16_t read, LineWriter& out);

struct EngineTables {
  CommandTable commands{};
  EngineLinks links;
  PercentFormHandler percent_form = nullptr;
};

class Engine {
 public:
  Engine(platform::Machine& machine, uint16_t segment, const EngineTables& tables)
      : machine_(machine), state_(machine.memory(), segment), tables_(tables) {}

  platform::Machine& machine() { return machine_; }
  platform::Memory& memory() { return machine_.memory(); }
  EngineState& state() { return state_; }
  const EngineState& state() const { return state_; }
  uint16_t segment() const { return state_.segment(); }
  const CommandTable& commands() const { return tables_.commands; }
  const EngineLinks& links() const { return tables_.links; }
  PercentFormHandler percent_form() const { return tables_.percent_form; }

  // A "$"-ended message of the engine area through DOS function 09h.
  void print_message(uint16_t offset);

 private:
  platform::Machine& machine_;
  EngineState state_;
  EngineTables tables_;
};

}  // namespace interp
