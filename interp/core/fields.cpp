#include "interp/core/fields.h"

#include <array>

#include "interp/core/line_expansion.h"

namespace interp {

namespace L = layout;

namespace {

// The TermStack holds five terms; a sixth term is left unread and ends the
// field (the engine did not guard it and overwrote its work area).
constexpr int kMaxTerms = 5;

bool is_operator(uint8_t c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || (c >= kTokenAnd && c <= kTokenMod);
}

struct Text {
  uint16_t start;
  uint16_t length;
  uint16_t after;  // read position after the text's F7h (or on the line's NUL)
};

// A text of an operand runs to the next F7h; a missing F7h lets it end at
// the end of the line, where reading then stays.
Text read_text(const EngineState& s, uint16_t pos) {
  platform::Memory& mem = s.memory();
  uint16_t p = pos;
  while (true) {
    uint8_t c = mem.read8(s.segment(), p);
    if (c == kTokenTextEnd) return {pos, uint16_t(p - pos), uint16_t(p + 1)};
    if (c == 0) return {pos, uint16_t(p - pos), p};
    ++p;
  }
}

uint16_t position_of(const EngineState& s, const Text& hay, const Text& needle) {
  platform::Memory& mem = s.memory();
  if (hay.length == 0 || needle.length == 0) return 0;
  for (uint16_t k = 0; k + needle.length <= hay.length; ++k) {
    bool same = true;
    for (uint16_t i = 0; i < needle.length && same; ++i) {
      CharPair p = upper_pair(mem.read8(s.segment(), uint16_t(hay.start + k + i)),
                              mem.read8(s.segment(), uint16_t(needle.start + i)));
      same = p.first == p.second;
    }
    if (same) return uint16_t(k + 1);
  }
  return 0;
}

uint16_t apply(uint8_t op, uint16_t a, uint16_t b) {
  switch (op) {
    case '*': return uint16_t(a * b);
    case '/': return b ? uint16_t(a / b) : 0;
    case '+': return uint16_t(a + b);
    case '-': return uint16_t(a - b);
    case kTokenAnd: return a & b;
    case kTokenOr: return a | b;
    case kTokenXor: return a ^ b;
    case kTokenMod: return b ? uint16_t(a % b) : 0;
  }
  return a;
}

int pass_of(uint8_t op) {
  if (op == '*' || op == '/') return 0;
  if (op == '+' || op == '-') return 1;
  return 2;
}

}  // namespace

Decimal parse_decimal(const Engine& e, uint16_t pos) {
  const EngineState& s = e.state();
  uint16_t v = 0;
  while (true) {
    uint8_t c = s.memory().read8(s.segment(), pos);
    if (c < '0' || c > '9') break;
    v = uint16_t(v * 10 + (c - '0'));
    ++pos;
  }
  return {v, pos};
}

std::optional<Term> parse_term(Engine& e) {
  EngineState& s = e.state();
  platform::Memory& mem = e.memory();
  uint16_t seg = e.segment();
  uint16_t p = skip_blanks(e, s.argument_pointer());
  uint8_t c = mem.read8(seg, p);
  if (c == ',') {
    s.set_argument_pointer(uint16_t(p + 1));
    return std::nullopt;
  }
  if (c == 0) {
    s.set_argument_pointer(p);
    return std::nullopt;
  }
  Term t;
  if (is_operator(c)) {
    t.op = c;
    c = mem.read8(seg, ++p);
  }
  uint16_t after = 0;
  if (c >= '0' && c <= '9') {
    Decimal d = parse_decimal(e, p);
    t.value = d.value;
    after = d.end;
  } else if (c == kTokenVariable) {
    uint8_t code = mem.read8(seg, uint16_t(p + 1));
    if (code == 0) return std::nullopt;
    t.value = s.variable(code);
    after = uint16_t(p + 2);
  } else if (c == kTokenLength) {
    // A text of 80 bytes or more gives its true length (the engine stopped
    // looking for the F7h after 80 bytes and read on inside the text).
    Text text = read_text(s, uint16_t(p + 1));
    t.value = text.length;
    after = text.after;
  } else if (c == kTokenValue) {
    Text text = read_text(s, uint16_t(p + 1));
    t.value = text.length ? parse_decimal(e, text.start).value : 0;
    after = text.after;
  } else if (c == kTokenCode) {
    // An empty text gives 0, as the other text measures do for an empty text.
    Text text = read_text(s, uint16_t(p + 1));
    if (text.length == 0) {
      t.value = 0;
      after = text.after;
    } else {
      t.value = mem.read8(seg, text.start);
      after = read_text(s, uint16_t(text.start + 1)).after;
    }
  } else if (c == kTokenPosition) {
    Text hay = read_text(s, uint16_t(p + 1));
    Text needle = mem.read8(seg, uint16_t(hay.after - 1)) == kTokenTextEnd
                      ? read_text(s, hay.after)
                      : Text{hay.after, 0, hay.after};
    t.value = position_of(s, hay, needle);
    after = needle.after;
  } else {
    return std::nullopt;  // argument_pointer stays before the operator
  }
  s.set_argument_pointer(after);
  return t;
}

FieldValue parse_field(Engine& e, uint8_t previous, uint8_t default_value) {
  std::array<Term, kMaxTerms> terms{};
  int n = 0;
  while (n < kMaxTerms) {
    std::optional<Term> t = parse_term(e);
    if (!t) break;
    terms[size_t(n++)] = *t;
  }
  if (n == 0) return {default_value, true};
  uint8_t first_op = terms[0].op;
  // A later term without an operator ends the expression; it was read.
  int used = 1;
  while (used < n && terms[size_t(used)].op != 0) ++used;
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 1; i < used;) {
      if (pass_of(terms[size_t(i)].op) != pass) {
        ++i;
        continue;
      }
      terms[size_t(i - 1)].value = apply(terms[size_t(i)].op, terms[size_t(i - 1)].value, terms[size_t(i)].value);
      for (int k = i; k + 1 < used; ++k) terms[size_t(k)] = terms[size_t(k + 1)];
      --used;
      i = 1;
    }
  }
  uint16_t v = terms[0].value;
  uint8_t v8 = uint8_t(v);
  switch (first_op) {
    case 0: return {v, false};
    case '+': return {uint16_t(previous + v), false};
    case '-': return {uint16_t(previous - v), false};
    case '*': return {uint16_t(previous * v8), false};
    case '/':
      if (v8 == 0) return {0, false};
      return {uint16_t((previous / v8) | ((previous % v8) << 8)), false};
    default: return {default_value, true};
  }
}

FieldValue parse_number(Engine& e) { return parse_field(e, 0, 0); }

void parse_row_col(Engine& e) {
  EngineState& s = e.state();
  uint8_t b = s.variable_low('B');
  uint8_t row_default = s.command_letter() == 'N' ? uint8_t(b + 1) : b;
  uint8_t row = uint8_t(parse_field(e, b, row_default).value);
  s.set(L::kOutputRow, row);
  s.set_variable_low('B', row);
  uint8_t column = uint8_t(parse_field(e, s.variable_low('C'), 0xFF).value);
  s.set_variable_low('C', column);
}

void parse_size(Engine& e) {
  EngineState& s = e.state();
  uint8_t w = s.get(L::kCurrentWidth);
  s.set(L::kCurrentWidth, uint8_t(parse_field(e, w, w).value));
  uint8_t h = s.get(L::kCurrentHeight);
  s.set(L::kBoxHeight, parse_field(e, h, h).value);
}

}  // namespace interp
