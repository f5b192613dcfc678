#pragma once
// Turns the bytes a terminal sends into BIOS KeyCodes and mouse reports.
//
// The decoder keeps what it cannot finish yet (an Esc that may begin a
// sequence, half a UTF-8 character): more bytes complete it, and expire()
// resolves it when the terminal has stayed silent for the Esc delay, so a
// lone Esc is the Esc key. It knows the xterm forms (CSI and SS3 cursor keys
// with ;m modifiers, CSI n~ editing and function keys, the Linux console's
// F1-F5, modifyOtherKeys and CSI u), SGR mouse reports (CSI < b;x;y M/m) and
// the older X10 reports (CSI M b x y). Sequences it does not know, and those
// out of order (a parameter byte after an intermediate), are dropped whole
// up to their final byte, so they never type stray characters; so are
// control sequences longer than 64 bytes, however the bytes arrive, and the
// string sequences (OSC, DCS, APC, PM, SOS: ESC ] ... up to ESC \ or BEL),
// which are replies and reports, not keys. What it decodes never depends on
// how the bytes are split across feed() calls.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/keyboard.h"

namespace host {

struct MouseReport {
  enum class Action { press, release, motion, wheel };
  int column = 0, row = 0;  // cell, from 0
  Action action = Action::press;
  int button = 0;  // 0 left, 1 middle, 2 right, -1 none (a motion with no button held)
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct TerminalEvent {
  enum class Kind { key, mouse };
  Kind kind = Kind::key;
  platform::KeyCode key = 0;
  MouseReport mouse;
  friend bool operator==(const TerminalEvent&, const TerminalEvent&) = default;
};

class TerminalInput {
 public:
  // Adds bytes read from the terminal; decodes what is complete.
  void feed(std::string_view bytes);
  // True while a partial sequence waits for more bytes.
  bool pending() const { return !buffer_.empty(); }
  // The terminal has said nothing more: the partial sequence was keys typed
  // on their own (Esc, then what followed it).
  void expire();
  // Events decoded so far, oldest first; taking them empties the list.
  std::vector<TerminalEvent> take();

 private:
  // Length consumed at the front of buffer_, 0 when more bytes are needed.
  size_t decode_one(std::string_view in, bool final);
  size_t decode_escape(std::string_view in, bool final);
  // 0 while the sequence is not complete yet.
  size_t decode_csi(std::string_view in);
  size_t decode_console_function_key(std::string_view in);
  size_t decode_x10_mouse(std::string_view in);
  void mouse(const MouseReport& r);
  size_t decode_ss3(std::string_view in);
  size_t decode_utf8(std::string_view in, bool final);
  size_t decode_string(std::string_view in, bool final);
  // Drops the rest of an over-long sequence, byte by byte as it comes.
  size_t skip(std::string_view in, bool final);
  void key(platform::KeyCode k) {
    if (k != 0) events_.push_back({TerminalEvent::Kind::key, k, {}});
  }
  void drain(bool final);

  // Past the length a sequence may have, the decoder drops bytes until the
  // sequence's end: which kind of sequence it is decides what ends it.
  enum class Skipping { nothing, csi, ss3, string };

  std::string buffer_;
  std::vector<TerminalEvent> events_;
  Skipping skipping_ = Skipping::nothing;
};

}  // namespace host
