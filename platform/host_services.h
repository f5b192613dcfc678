#pragma once
// What the virtual PC needs from the world outside it: time, waiting for
// input, the bell, and the moment a frame may be shown. A front end (the
// terminal, or the scripted host of the tests) implements this interface and
// feeds keys and mouse events into the machine's keyboard and mouse driver.

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace platform {

// Microseconds. Machine time starts at 0 when the machine is built; the wall
// clock is the local time of day that machine time 0 corresponds to.
using Micros = uint64_t;

struct WallClock {
  int year = 1994, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

class HostServices {
 public:
  virtual ~HostServices() = default;

  // Machine time now.
  virtual Micros now() = 0;
  // Local date and time at machine time 0.
  virtual WallClock clock_origin() = 0;

  // Deliver input that is due (keys into the BIOS buffer, mouse movement).
  // Called on every keyboard and mouse poll; never blocks.
  virtual void poll_input() = 0;

  // The program waits for input: block until input arrives or, when a
  // deadline is given, until machine time reaches it. Without a deadline the
  // program has nothing to do until a key comes.
  virtual void wait_for_input(std::optional<Micros> deadline) = 0;

  // The program reads a clock (tick count, DOS time, retrace status) in what
  // may be a busy loop; time must be seen to pass.
  virtual void clock_polled() = 0;

  // The program reads the display status register, in what may be a busy
  // loop waiting for the vertical retrace; nothing it can see changes before
  // machine time `next_change`. A front end may sleep until then.
  virtual void display_polled(Micros next_change) {
    (void)next_change;
    clock_polled();
  }

  // The speaker sounds the bell (teletype BEL).
  virtual void beep() = 0;
};

// Thrown by a host to end the run from inside a waiting program (the scripted
// host when its key script is used up). Nothing in the machine catches it.
class HostStop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
