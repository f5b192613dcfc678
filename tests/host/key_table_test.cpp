#include "host/key_table.h"

#include <gtest/gtest.h>

#include "support/table_cases.h"

namespace host {
namespace {

TEST(KeyTable, KeysWithModifiers) {
  struct Case {
    const char* what;
    KeyCode got;
    KeyCode want;
  };
  const KeyMods none, shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true};
  const Case cases[] = {
      {"Up", edit_key(EditKey::up), keys::kUp},
      {"Shift-Up is Up", edit_key(EditKey::up, shift), keys::kUp},
      {"Ctrl-Up", edit_key(EditKey::up, ctrl), 0x8D00},
      {"Alt-Down", edit_key(EditKey::down, alt), 0xA000},
      {"Ctrl-Left", edit_key(EditKey::left, ctrl), keys::kCtrlLeft},
      {"Ctrl-Right", edit_key(EditKey::right, ctrl), keys::kCtrlRight},
      {"Ctrl-Home", edit_key(EditKey::home, ctrl), keys::kCtrlHome},
      {"Ctrl-End", edit_key(EditKey::end, ctrl), keys::kCtrlEnd},
      {"Ctrl-PgUp", edit_key(EditKey::pgup, ctrl), keys::kCtrlPgUp},
      {"Ctrl-PgDn", edit_key(EditKey::pgdn, ctrl), keys::kCtrlPgDn},
      {"Del", edit_key(EditKey::del, none), keys::kDel},
      {"Ins", edit_key(EditKey::ins, none), keys::kIns},
      {"F11", function_key(11), 0x8500},
      {"Shift-F12", function_key(12, true), 0x8800},
      {"Alt-F10", function_key(10, false, false, true), 0x7100},
      {"Shift-Tab", tab_key(shift), keys::kShiftTab},
      {"Ctrl-Enter", enter_key(ctrl), 0x1C0A},
      {"Alt-Esc", esc_key(alt), 0x0100},
      {"Ctrl-Backspace", backspace_key(ctrl), 0x0E7F},
      {"Ctrl-a", char_key('a', ctrl), 0x1E01},
      {"Alt-x", char_key('x', alt), 0x2D00},
      {"Alt-3", char_key('3', alt), 0x7A00},
      {"Shift-a as typed", char_key('A', shift), 0x1E41},
      {"keypad +", keypad_key('+'), keys::kKeypadPlus},
      {"keypad -", keypad_key('-'), keys::kKeypadMinus},
      {"keypad 7", keypad_key('7'), 0x4737},
      {"keypad Enter", keypad_key('\r'), keys::kEnter},
      {"Ctrl-@", control_symbol_key(0x00), 0x0300},
      {"Ctrl-]", control_symbol_key(0x1D), 0x1B1D},
      {"DEL is Backspace", control_symbol_key(0x7F), keys::kBackspace},
  };
  testing_support::for_each_case(cases, [](const Case& c) { EXPECT_EQ(c.got, c.want); });
}

TEST(KeyTable, KeyScriptsStillNameOnlyF1ToF10) {
  EXPECT_EQ(key_for_name("F10"), 0x4400);
  EXPECT_FALSE(key_for_name("F11").has_value());
}

}  // namespace
}  // namespace host
