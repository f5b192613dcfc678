#include "interp/core/line_expansion.h"

#include "interp/core/startup.h"
#include "platform/dos/dos_calls.h"

namespace interp {

uint16_t expand_line(Engine& e, uint16_t line) {
  platform::Memory& mem = e.memory();
  uint16_t seg = e.segment();
  uint16_t start = e.state().line_work_buffer();
  LineWriter out(mem, seg, start);
  PercentFormHandler percent = e.percent_form();
  uint16_t read = line;
  while (true) {
    uint8_t c = mem.read8(seg, read);
    if (c == 0) break;
    ++read;
    // Without the %-forms module a "%" stays an ordinary character: such a
    // build has no substitution to give it.
    if (c == '%' && percent) {
      read = percent(e, read, out);
      continue;
    }
    out.put(c);
  }
  out.finish();
  return start;
}

uint16_t skip_blanks(const Engine& e, uint16_t pos) {
  const EngineState& s = e.state();
  while (s.memory().read8(s.segment(), pos) == ' ') ++pos;
  return pos;
}

uint16_t skip_blanks_after(const Engine& e, uint16_t pos) { return skip_blanks(e, uint16_t(pos + 1)); }

uint16_t alloc_or_abort(Engine& e, uint16_t paragraphs) {
  platform::dos::Allocation block = platform::dos::allocate(e.machine(), paragraphs);
  if (!block.ok) {
    e.print_message(layout::kMsgOutOfMemory);
    exit_engine(e);
  }
  return block.segment;
}

}  // namespace interp
