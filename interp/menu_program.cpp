#include "interp/menu_program.h"

#include "interp/core/script_image.h"
#include "interp/core/startup.h"
#include "interp/modules/registry.h"

namespace interp {

platform::ProgramKind menu_program_kind() {
  platform::ProgramKind kind;
  kind.name = "menu program";
  kind.check = [](std::span<const uint8_t> file) {
    ImageCheck c = check_script_image(file);
    platform::ProgramCheck out;
    out.message = c.message;
    switch (c.verdict) {
      case ImageVerdict::not_mine: out.result = platform::Recognition::not_mine; break;
      case ImageVerdict::ok: out.result = platform::Recognition::accepted; break;
      case ImageVerdict::broken: out.result = platform::Recognition::rejected; break;
    }
    return out;
  };
  kind.run = [](platform::Machine& machine, uint16_t psp) {
    EngineState state(machine.memory(), psp);
    uint32_t mask = state.get(layout::kModuleMask);
    Engine engine(machine, psp, tables_for(ModuleSet(mask)));
    start_engine(engine);
  };
  return kind;
}

}  // namespace interp
