#pragma once
// The register file that a software interrupt carries in and out.

#include <cstdint>

namespace platform {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  bool carry = false;
  bool zero = false;

  uint8_t al() const { return uint8_t(ax); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }

  static uint16_t with_low(uint16_t r, uint8_t v) { return uint16_t((r & 0xFF00) | v); }
  static uint16_t with_high(uint16_t r, uint8_t v) { return uint16_t((r & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = with_low(ax, v); }
  void set_ah(uint8_t v) { ax = with_high(ax, v); }
  void set_bl(uint8_t v) { bx = with_low(bx, v); }
  void set_bh(uint8_t v) { bx = with_high(bx, v); }
  void set_cl(uint8_t v) { cx = with_low(cx, v); }
  void set_ch(uint8_t v) { cx = with_high(cx, v); }
  void set_dl(uint8_t v) { dx = with_low(dx, v); }
  void set_dh(uint8_t v) { dx = with_high(dx, v); }

  static uint16_t make(uint8_t high, uint8_t low) { return uint16_t((high << 8) | low); }
};

}  // namespace platform
