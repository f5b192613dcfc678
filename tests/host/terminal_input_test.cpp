#include "host/terminal_input.h"

#include <gtest/gtest.h>

#include "host/key_table.h"

namespace host {
namespace {

std::vector<KeyCode> keys_of(const std::vector<TerminalEvent>& events) {
  std::vector<KeyCode> out;
  for (const TerminalEvent& e : events) {
    if (e.kind == TerminalEvent::Kind::key) out.push_back(e.key);
  }
  return out;
}

// Feeds the bytes at once, then lets the Esc delay run out.
std::vector<KeyCode> decode(std::string_view bytes) {
  TerminalInput in;
  in.feed(bytes);
  in.expire();
  return keys_of(in.take());
}

TEST(TerminalInput, BytesBecomeKeyCodes) {
  struct Case {
    const char* bytes;
    std::vector<KeyCode> want;
  };
  const Case cases[] = {
      {"a", {0x1E61}},
      {"A", {0x1E41}},
      {"5", {0x0635}},
      {"%", {0x0625}},
      {"/?", {0x352F, 0x353F}},
      {" ", {keys::kSpace}},
      {"\r", {keys::kEnter}},
      {"\t", {keys::kTab}},
      {"\x7f", {keys::kBackspace}},
      {"\x08", {keys::kBackspace}},
      {"\x03", {0x2E03}},  // Ctrl-C is a key: the terminal's signals are off
      {"\x01\x1a", {0x1E01, 0x2C1A}},
      {"\x1b", {keys::kEsc}},
      {"\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"\x1bx", {0x2D00}},  // Alt-x sent as Esc x
      {"\x1b" "7", {0x7E00}},
      {"\x1b[A", {keys::kUp}},
      {"\x1bOB", {keys::kDown}},
      {"\x1b[C\x1b[D", {keys::kRight, keys::kLeft}},
      {"\x1b[H\x1b[F", {keys::kHome, keys::kEnd}},
      {"\x1bOH\x1bOF", {keys::kHome, keys::kEnd}},
      {"\x1b[1~\x1b[4~", {keys::kHome, keys::kEnd}},
      {"\x1b[5~\x1b[6~", {keys::kPgUp, keys::kPgDn}},
      {"\x1b[2~\x1b[3~", {keys::kIns, keys::kDel}},
      {"\x1b[1;5A", {0x8D00}},   // Ctrl-Up
      {"\x1b[1;5D", {keys::kCtrlLeft}},
      {"\x1b[1;3B", {0xA000}},   // Alt-Down
      {"\x1b[1;2C", {keys::kRight}},
      {"\x1b[5;5~", {keys::kCtrlPgUp}},
      {"\x1b[1;5H", {keys::kCtrlHome}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"\x1b[15~\x1b[17~\x1b[21~", {0x3F00, 0x4000, 0x4400}},
      {"\x1b[11~", {0x3B00}},
      {"\x1b[[A\x1b[[E", {0x3B00, 0x3F00}},  // the Linux console
      {"\x1b[1;2P", {0x5400}},                // Shift-F1
      {"\x1b[15;5~", {0x6200}},               // Ctrl-F5
      {"\x1bO5P", {0x5E00}},                  // Ctrl-F1, modifier after SS3
      {"\x1b[23~", {0x8500}},                 // F11
      {"\x1b[Z", {keys::kShiftTab}},
      {"\x1bOk\x1bOm", {keys::kKeypadPlus, keys::kKeypadMinus}},
      {"\x1bOM", {keys::kEnter}},
      {"\x1bOw", {0x4737}},
      {"\x1b[27;5;13~", {0x1C0A}},  // modifyOtherKeys: Ctrl-Enter
      {"\x1b[97;5u", {0x1E01}},     // CSI u: Ctrl-a
      {"\x1b[I\x1b[O", {}},         // focus reports are no keys
      {"\x1b[?1;2c", {}},           // a reply to a query
      {"\x1b[200~", {}},
      {"\xc3\xa9", {0x0082}},       // é, code page 437 82h
      {"\xe2\x94\x80", {0x00C4}},   // ─
      {"\xe4\xb8\xad", {}},         // a character the code page lacks
      {"\x80", {}},                 // a stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.want) << "bytes: " << testing::PrintToString(std::string(c.bytes));
}

TEST(TerminalInput, ASequenceSplitAcrossReadsWaitsForItsEnd) {
  struct Case {
    std::vector<std::string> parts;
    std::vector<KeyCode> want;
  };
  const Case cases[] = {
      {{"\x1b", "[A"}, {keys::kUp}},
      {{"\x1b[", "1;5", "C"}, {keys::kCtrlRight}},
      {{"\x1bO", "P"}, {0x3B00}},
      {{"\xe2\x94", "\x80"}, {0x00C4}},
      {{"\x1b[<0;10;", "5M"}, {}},
  };
  for (const Case& c : cases) {
    TerminalInput in;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      in.feed(c.parts[i]);
      if (i + 1 < c.parts.size()) {
        EXPECT_TRUE(in.pending());
        EXPECT_TRUE(in.take().empty());
      }
    }
    EXPECT_FALSE(in.pending());
    EXPECT_EQ(keys_of(in.take()), c.want);
  }
}

TEST(TerminalInput, APartialSequenceBacksOutWhenTheTerminalFallsSilent) {
  struct Case {
    const char* bytes;
    std::vector<KeyCode> want;
  };
  const Case cases[] = {
      {"\x1b", {keys::kEsc}},
      {"\x1b[", {0x1A00}},  // Alt-[
      {"\x1bO", {0x1800}},  // Alt-O
      {"\x1b[1;", {keys::kEsc, 0x1A5B, 0x0231, 0x273B}},
      {"\xe2\x94", {}},
  };
  for (const Case& c : cases) {
    TerminalInput in;
    in.feed(c.bytes);
    EXPECT_TRUE(in.pending()) << c.bytes;
    EXPECT_TRUE(in.take().empty());
    in.expire();
    EXPECT_FALSE(in.pending());
    EXPECT_EQ(keys_of(in.take()), c.want) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TerminalInput, KeysAfterAnEscapeSequenceInOneRead) {
  TerminalInput in;
  in.feed("\x1b[Bq\r");
  EXPECT_FALSE(in.pending());
  EXPECT_EQ(keys_of(in.take()), (std::vector<KeyCode>{keys::kDown, 0x1071, keys::kEnter}));
}

TEST(TerminalInput, MouseReports) {
  using A = MouseReport::Action;
  struct Case {
    const char* bytes;
    MouseReport want;
  };
  const Case cases[] = {
      {"\x1b[<0;10;5M", {9, 4, A::press, 0}},
      {"\x1b[<0;10;5m", {9, 4, A::release, 0}},
      {"\x1b[<2;1;1M", {0, 0, A::press, 2}},
      {"\x1b[<32;11;5M", {10, 4, A::motion, 0}},
      {"\x1b[<35;80;25M", {79, 24, A::motion, -1}},
      {"\x1b[<64;3;3M", {2, 2, A::wheel, 0}},
      {"\x1b[M !!", {0, 0, A::press, 0}},      // X10 form
      {"\x1b[M#*&", {9, 5, A::release, -1}},
  };
  for (const Case& c : cases) {
    TerminalInput in;
    in.feed(c.bytes);
    auto events = in.take();
    ASSERT_EQ(events.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(events[0].kind, TerminalEvent::Kind::mouse);
    EXPECT_EQ(events[0].mouse, c.want) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TerminalInput, AClickWhosePressAndReleaseComeInOneReadIsTwoReports) {
  using A = MouseReport::Action;
  struct Case {
    const char* bytes;
    std::vector<MouseReport> want;
  };
  const Case cases[] = {
      {"\x1b[<0;10;5M\x1b[<0;10;5m", {{9, 4, A::press, 0}, {9, 4, A::release, 0}}},
      {"\x1b[<2;1;1M\x1b[<2;1;1m", {{0, 0, A::press, 2}, {0, 0, A::release, 2}}},
      {"\x1b[M !!\x1b[M#!!", {{0, 0, A::press, 0}, {0, 0, A::release, -1}}},  // X10
      // A double click.
      {"\x1b[<0;3;3M\x1b[<0;3;3m\x1b[<0;3;3M\x1b[<0;3;3m",
       {{2, 2, A::press, 0}, {2, 2, A::release, 0}, {2, 2, A::press, 0}, {2, 2, A::release, 0}}},
      // Pressed, dragged a cell, released.
      {"\x1b[<0;3;3M\x1b[<32;4;3M\x1b[<0;4;3m",
       {{2, 2, A::press, 0}, {3, 2, A::motion, 0}, {3, 2, A::release, 0}}},
  };
  for (const Case& c : cases) {
    TerminalInput in;
    in.feed(c.bytes);
    EXPECT_FALSE(in.pending());
    std::vector<MouseReport> got;
    for (const TerminalEvent& e : in.take()) {
      if (e.kind == TerminalEvent::Kind::mouse) got.push_back(e.mouse);
    }
    EXPECT_EQ(got, c.want) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TerminalInput, AnEndlessSequenceIsDroppedNotKept) {
  TerminalInput in;
  in.feed("\x1b[" + std::string(200, '1'));
  EXPECT_FALSE(in.pending());
  // Its final byte, whenever it comes, ends it and goes with it; the next
  // key is a key again.
  in.feed("a");
  EXPECT_EQ(keys_of(in.take()), std::vector<KeyCode>{});
  in.feed("a");
  EXPECT_EQ(keys_of(in.take()), std::vector<KeyCode>{0x1E61});
}

// Feeds the bytes one at a time, then lets the Esc delay run out.
std::vector<KeyCode> decode_bytewise(std::string_view bytes) {
  TerminalInput in;
  std::vector<KeyCode> keys;
  for (char c : bytes) {
    in.feed(std::string_view(&c, 1));
    for (KeyCode k : keys_of(in.take())) keys.push_back(k);
  }
  in.expire();
  for (KeyCode k : keys_of(in.take())) keys.push_back(k);
  return keys;
}

TEST(TerminalInput, LongAndStringSequencesDecodeAlikeHoweverTheyArrive) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyCode> want;
  };
  const std::string long_parameters = "1;" + std::string(70, '5');
  const Case cases[] = {
      {"a control sequence over 64 bytes", "\x1b[" + long_parameters + "A" + "q", {0x1071}},
      {"one of exactly 64 bytes is a key", "\x1b[" + std::string(59, '1') + ";5A", {0x8D00}},
      {"one of 65 bytes is not", "\x1b[" + std::string(60, '1') + ";5A" + "q", {0x1071}},
      {"over-long, with intermediates", "\x1b[" + std::string(40, '1') + std::string(40, ' ') + "Aq", {0x1071}},
      {"over-long, broken off by Esc", "\x1b[" + std::string(80, '1') + "\x1b[B", {keys::kDown}},
      {"over-long, broken off by a control byte", "\x1b[" + std::string(80, '1') + "\r", {keys::kEnter}},
      {"a parameter byte after an intermediate", "\x1b[1 1Aq", {0x1071}},
      {"a mouse report with an intermediate among its numbers", "\x1b[<-1;5;5Mq", {0x1071}},
      {"parameters and intermediates taking turns", "\x1b[1 2!3\"4~q", {0x1071}},
      {"out of order, broken off by a control byte", "\x1b[1 1\r", {keys::kEnter}},
      {"out of order and over-long", "\x1b[1 " + std::string(70, '1') + "Aq", {0x1071}},
      {"over-long intermediates, then parameters", "\x1b[1" + std::string(70, ' ') + "5;5Aq", {0x1071}},
      {"an over-long SS3", "\x1bO" + std::string(80, '5') + "Pq", {0x1071}},
      {"OSC ended by BEL", "\x1b]11;rgb:ffff/ffff/ffff\aq", {0x1071}},
      {"OSC ended by ST", "\x1b]0;title\x1b\\q", {0x1071}},
      {"DCS", "\x1bP1$r0m\x1b\\q", {0x1071}},
      {"APC", "\x1b_Gi=1;OK\x1b\\q", {0x1071}},
      {"a long OSC", "\x1b]52;c;" + std::string(300, 'Q') + "\aq", {0x1071}},
      {"a long OSC ended by ST", "\x1b]52;c;" + std::string(300, 'Q') + "\x1b\\q", {0x1071}},
      {"an OSC cut short by a key sequence", "\x1b]0;ti\x1b[A", {keys::kUp}},
      {"a long OSC cut short by a key sequence", "\x1b]0;" + std::string(100, 't') + "\x1b[A", {keys::kUp}},
      {"keys around an OSC", "a\x1b]0;x\ab", {0x1E61, 0x3062}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.bytes), c.want);
    EXPECT_EQ(decode_bytewise(c.bytes), c.want);
  }
}

TEST(TerminalInput, AStringIntroducerTheTerminalLeavesIsMetaWithItsKey) {
  // Alt-] and Alt-P come as Esc ] and Esc P: when nothing follows, they are
  // keys after all.
  EXPECT_EQ(decode("\x1b]"), std::vector<KeyCode>{0x1B00});
  EXPECT_EQ(decode("\x1bp"), std::vector<KeyCode>{0x1900});
  EXPECT_EQ(decode("\x1bP"), std::vector<KeyCode>{0x1900});
  EXPECT_EQ(decode("\x1b]x"), (std::vector<KeyCode>{0x1B00, 0x2D78}));
}

}  // namespace
}  // namespace host
