#include "interp/modules/string_expressions.h"

#include "interp/core/fields.h"
#include "interp/core/line_expansion.h"
#include "interp/core/tokens.h"

namespace interp {

namespace {

// Reads and writes the line copy; the write position never passes the read
// position, since no item writes more bytes than it reads.
struct Rewriter {
  Engine& e;
  uint16_t read;
  uint16_t write;

  uint8_t at(uint16_t p) const { return e.memory().read8(e.segment(), p); }
  uint8_t peek() const { return at(read); }
  void put(uint8_t c) { e.memory().write8(e.segment(), write++, c); }
  void end() { e.memory().write8(e.segment(), write, 0); }
};

struct FunctionText {
  uint16_t start;
  uint16_t length;
  uint16_t after;  // after the closing delimiter, or on the line's NUL
};

// A function's text runs to the next byte equal to its delimiter. A text
// whose closing delimiter is missing ends at the end of the line, where
// reading stays (the engine's search ran on past the line's NUL).
FunctionText function_text(const Rewriter& w, uint16_t pos, uint8_t d) {
  uint16_t p = pos;
  while (w.at(p) != d && w.at(p) != 0) ++p;
  return {pos, uint16_t(p - pos), w.at(p) == d ? uint16_t(p + 1) : p};
}

// UPPER, LOWER and TRIM: gives false when the token ends the line (its
// delimiter would be the NUL), which leaves an empty text.
bool letter_function(Rewriter& w, uint8_t token) {
  Delimiter d = take_delimiter(w.e, w.read);
  if (d.delimiter == 0) return false;
  FunctionText t = function_text(w, d.after, d.delimiter);
  uint16_t from = t.start;
  uint16_t to = uint16_t(t.start + t.length);
  if (token == kTokenTrim) {
    while (from < to && w.at(from) == ' ') ++from;
    while (to > from && w.at(uint16_t(to - 1)) == ' ') --to;
  }
  for (uint16_t p = from; p < to; ++p) {
    uint8_t c = w.at(p);
    if (token == kTokenUpper) c = upper_letter(c);
    if (token == kTokenLower) c = lower_letter(c);
    w.put(c);
  }
  w.read = t.after;
  return true;
}

void chr_function(Rewriter& w) {
  EngineState& s = w.e.state();
  // A field that cannot start a term leaves the read position right after
  // the token, not where an earlier field of the line left it.
  s.set_argument_pointer(w.read);
  uint8_t code = uint8_t(parse_number(w.e).value);
  w.put(code);
  w.read = s.argument_pointer();
}

bool mid_function(Rewriter& w) {
  EngineState& s = w.e.state();
  Delimiter d = take_delimiter(w.e, w.read);
  if (d.delimiter == 0) return false;
  FunctionText t = function_text(w, d.after, d.delimiter);
  s.set_argument_pointer(t.after);
  uint16_t start = parse_number(w.e).value;
  uint16_t length = parse_number(w.e).value;
  // Start 0 counts as 1: the engine began one byte early, at the opening
  // delimiter, which is no part of the text.
  if (start == 0) start = 1;
  if (start <= t.length) {
    uint16_t left = uint16_t(t.length - (start - 1));
    uint16_t n = (length == 0 || length > left) ? left : length;
    for (uint16_t i = 0; i < n; ++i) w.put(w.at(uint16_t(t.start + start - 1 + i)));
  }
  w.read = s.argument_pointer();
  return true;
}

}  // namespace

Delimiter take_delimiter(const Engine& e, uint16_t pos) {
  return {e.state().byte(pos), uint16_t(pos + 1)};
}

void eval_string_body(Engine& e, uint16_t pos) {
  Rewriter w{e, pos, pos};
  while (true) {
    uint8_t c = w.peek();
    if (c == 0) break;
    if (c == '"' || c == '\'') {
      ++w.read;
      while (w.peek() != c && w.peek() != 0) w.put(w.at(w.read++));
      if (w.peek() == 0) break;
      ++w.read;
    } else if (c == kTokenUpper || c == kTokenLower || c == kTokenTrim) {
      ++w.read;
      if (!letter_function(w, c)) break;
    } else if (c == kTokenChr) {
      ++w.read;
      chr_function(w);
    } else if (c == kTokenMid) {
      ++w.read;
      if (!mid_function(w)) break;
    } else {
      // A plain character: it and the rest of the line stand as written.
      while (w.peek() != 0) w.put(w.at(w.read++));
      break;
    }
    while (w.peek() == ' ') w.put(w.at(w.read++));
  }
  w.end();
}

uint16_t eval_string_expression(Engine& e, uint16_t text) {
  eval_string_body(e, skip_blanks(e, text));
  return text;
}

}  // namespace interp
