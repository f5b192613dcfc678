#pragma once
// The DOS functions as a program calls them: each named for what it does,
// each a call of interrupt 21h with the registers DOS expects, so that a
// program that hooks the vector still sees every call its neighbours make.
// The services themselves live behind the vector (dos.h and the service
// files); this is only the calling side.

#include <cstdint>
#include <optional>

#include "platform/memory.h"

namespace platform {
class Machine;
}

namespace platform::dos {

// A call that can fail: on success `value` is what DOS returns in AX (a
// handle, a segment, a count), on failure the DOS error code.
struct Result {
  bool ok = false;
  uint16_t value = 0;
  std::optional<uint16_t> if_ok() const { return ok ? std::optional<uint16_t>(value) : std::nullopt; }
};

// 02h, 09h: a character, a "$"-ended text on standard output.
void display_char(Machine& m, uint8_t c);
void print_string(Machine& m, FarPtr text);

// 19h: the current drive, 0 = A:.
uint8_t current_drive(Machine& m);
// 47h: the current directory of a drive (0 = the current one) into a
// 64-byte buffer, without drive and leading backslash.
bool current_directory(Machine& m, uint8_t drive, FarPtr buffer);
// 1Ah: where find first and next write their results.
void set_dta(Machine& m, FarPtr dta);
// 25h, 35h.
void set_vector(Machine& m, uint8_t n, FarPtr handler);
FarPtr get_vector(Machine& m, uint8_t n);

// 29h: parses a file name at `text` into the FCB at `fcb`. `status` is AL
// (FFh: an invalid drive), `next` the first character not taken.
struct ParsedName {
  uint8_t status = 0;
  uint16_t next = 0;
};
// Flags: skip separators before the name; leave the FCB's drive and name as
// they are when the text gives none.
inline constexpr uint8_t kParseSkipSeparators = 0x01;
inline constexpr uint8_t kParseKeepDriveAndName = 0x06;
ParsedName parse_fcb(Machine& m, FarPtr text, FarPtr fcb, uint8_t flags);

// 2Ah, 2Ch.
struct Date {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, weekday = 0;
};
struct Time {
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};
Date get_date(Machine& m);
Time get_time(Machine& m);

// 3301h: whether DOS looks for Ctrl-C on every call.
void set_break_checking(Machine& m, bool on);

// Handles: 3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h, 45h, 46h.
inline constexpr uint8_t kOpenRead = 0;
inline constexpr uint8_t kOpenWrite = 1;
enum class SeekFrom : uint8_t { start = 0, current = 1, end = 2 };
Result create(Machine& m, FarPtr name, uint16_t attributes = 0);
Result open(Machine& m, FarPtr name, uint8_t mode);
void close(Machine& m, uint16_t handle);
Result read(Machine& m, uint16_t handle, FarPtr buffer, uint16_t count);
Result write(Machine& m, uint16_t handle, FarPtr data, uint16_t count);
void seek(Machine& m, uint16_t handle, SeekFrom from);  // to offset 0 from there
Result duplicate(Machine& m, uint16_t handle);
bool force_duplicate(Machine& m, uint16_t handle, uint16_t to);

// Memory blocks: 48h, 49h, 4Ah. A failed allocation tells in `largest` how
// many paragraphs could be had.
struct Allocation {
  bool ok = false;
  uint16_t segment = 0;  // or the error code
  uint16_t largest = 0;
};
Allocation allocate(Machine& m, uint16_t paragraphs);
void free(Machine& m, uint16_t segment);
void resize(Machine& m, uint16_t segment, uint16_t paragraphs);

// Processes: 4Bh (load and run, with an exec parameter block), 4Ch, 4Dh, 50h.
Result exec(Machine& m, FarPtr path, FarPtr parameter_block);
void terminate(Machine& m, uint8_t code);
// Interrupt 20h: the old way out, with code 0.
void end_program(Machine& m);
uint16_t return_code(Machine& m);  // AH the way it ended, AL its code
void set_current_process(Machine& m, uint16_t psp);
// Interrupt 28h: the idle call of a program with nothing to do, with no
// hint of how long it may sleep.
void idle(Machine& m);

// 4Eh: true when a file matches.
inline constexpr uint16_t kFindHiddenAndSystem = 0x06;
bool find_first(Machine& m, FarPtr pattern, uint16_t attributes);

// Standard output sent to a handle while a program runs: handle 1 is saved
// as a duplicate and pointed at `to`; restoring points it back and closes
// the duplicate and `to`. When no duplicate could be made, output stays
// where it was and only `to` is closed.
struct OutputRedirection {
  uint16_t to = 0;
  std::optional<uint16_t> saved;
};
OutputRedirection redirect_standard_output(Machine& m, uint16_t to);
void restore_standard_output(Machine& m, const OutputRedirection& redirection);

}  // namespace platform::dos
