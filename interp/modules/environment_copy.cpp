// The environment-copy module: make_private_environment, the start-of-run
// hook that gives the engine its WorkingEnvironment.

#include "interp/core/line_expansion.h"
#include "interp/core/startup.h"
#include "interp/modules/environment.h"
#include "platform/dos/psp.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/records.h"

namespace interp {

namespace L = layout;

void make_private_environment(Engine& e) {
  EngineState& s = e.state();
  uint16_t size = s.variable('`');
  if (size < 16) return;  // a build without a copy
  uint16_t segment = 0;
  while (true) {
    platform::dos::Allocation block = platform::dos::allocate(e.machine(), uint16_t(size / 16));
    if (block.ok) {
      segment = block.segment;
      break;
    }
    // DOS reports its largest free block; the copy takes one paragraph
    // less. With nothing left to ask for, the run cannot go on: the engine
    // stops as every failed allocation of its own does.
    if (block.largest <= 1) {
      e.print_message(L::kMsgOutOfMemory);
      exit_engine(e);
    }
    size = uint16_t((block.largest - 1) * 16);
  }
  s.set(L::kExecParameterBlock, platform::ExecParameterBlock::kEnvironment, segment);
  s.set_variable('`', size);
  platform::Memory& mem = e.memory();
  uint16_t own = s.get(platform::Psp::kEnvironment);
  for (uint16_t i = 0; i < size; ++i) mem.write8(segment, i, mem.read8(own, i));
  mem.write8(segment, uint16_t(size - 2), 0);
  mem.write8(segment, uint16_t(size - 1), 0);
  // env_free is readable from the first line on, not only after a "Y".
  WorkingEnvironment(e).scan();
}

}  // namespace interp
