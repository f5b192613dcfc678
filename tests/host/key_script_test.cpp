#include "host/key_script.h"

#include <gtest/gtest.h>

#include "host/key_table.h"

namespace host {
namespace {

TEST(KeyTable, NamedKeysAndCharacters) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"Esc", 0x011B},   {"Enter", 0x1C0D}, {"Up", 0x4800},     {"Down", 0x5000},
      {"Left", 0x4B00},  {"Right", 0x4D00}, {"Home", 0x4700},   {"End", 0x4F00},
      {"PgUp", 0x4900},  {"PgDn", 0x5100},  {"Ins", 0x5200},    {"Del", 0x5300},
      {"Tab", 0x0F09},   {"Backspace", 0x0E08}, {"Space", 0x3920}, {"F1", 0x3B00},
      {"F10", 0x4400},   {"KP+", 0x4E2B},   {"KP-", 0x4A2D},    {"Ctrl-C", 0x2E03},
      {"ctrl-p", 0x1910}, {"Alt-P", 0x1900}, {"Alt-1", 0x7800}, {"esc", 0x011B},
  };
  for (const Case& c : cases) {
    auto k = key_for_name(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
  }
  EXPECT_FALSE(key_for_name("F11"));
  EXPECT_FALSE(key_for_name("Ctrl-"));
  EXPECT_EQ(key_for_char('n'), 0x316E);
  EXPECT_EQ(key_for_char('N'), 0x314E);
  EXPECT_EQ(key_for_char('+'), 0x0D2B);
  EXPECT_EQ(key_for_char('-'), 0x0C2D);
  EXPECT_EQ(key_for_char('1'), 0x0231);
  EXPECT_EQ(key_for_char(0x82), 0x0082);  // no key of its own
}

TEST(KeyScript, TimesFollowTheWaits) {
  std::string error;
  auto s = parse_key_script("Down \"ab\" wait:1.5 Enter\nclick move:-8,16 q", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->events.size(), 8u);
  EXPECT_EQ(s->events[0].key, 0x5000);
  EXPECT_EQ(s->events[1].key, 0x1E61);
  EXPECT_EQ(s->events[2].key, 0x3062);
  EXPECT_EQ(s->events[3].at, 1500000u);
  EXPECT_EQ(s->events[4].kind, InputEvent::Kind::button_down);
  EXPECT_EQ(s->events[5].kind, InputEvent::Kind::button_up);
  EXPECT_EQ(s->events[5].at, 1500000u + kClickHold);
  EXPECT_EQ(s->events[6].dx, -8);
  EXPECT_EQ(s->events[6].dy, 16);
  EXPECT_EQ(s->events[7].key, 0x1071);
  EXPECT_EQ(s->end, 1500000u + kClickHold);
}

TEST(KeyScript, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Esc\nBogus", "line 2: unknown key: Bogus"},
      {"wait:x", "line 1: bad wait: wait:x"},
      {"\"open", "line 1: a quoted text has no closing quote"},
      {"move:1", "line 1: bad move: move:1"},
      {"\xE2\x82\xAC", "line 1: no key types \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_key_script(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace host
