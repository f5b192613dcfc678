#include "host/key_script.h"

#include <cmath>
#include <cstdlib>

#include "host/key_table.h"
#include "platform/cp437.h"

namespace host {

namespace {

bool parse_seconds(std::string_view text, platform::Micros& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !(v >= 0) || v > 1e9) return false;
  out = platform::Micros(std::llround(v * 1e6));
  return true;
}

bool parse_int(std::string_view text, int& out) {
  std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || v < -100000 || v > 100000) return false;
  out = int(v);
  return true;
}

// One pass over the script's text: blanks, quoted texts and tokens, each
// token one event form; the first fault ends the pass with its message.
class KeyScriptParser {
 public:
  explicit KeyScriptParser(std::string_view text) : text_(text) {}

  std::optional<KeyScript> run(std::string& error) {
    while (ok_ && i_ < text_.size()) {
      char c = text_[i_];
      if (is_blank(c)) {
        if (c == '\n') ++line_;
        ++i_;
      } else if (c == '"') {
        quoted_text();
      } else {
        token(next_token());
      }
    }
    if (!ok_) {
      error = "line " + std::to_string(line_) + ": " + error_;
      return std::nullopt;
    }
    script_.end = t_;
    return script_;
  }

 private:
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  void fail(const std::string& what) {
    ok_ = false;
    error_ = what;
  }
  void push(InputEvent::Kind kind, platform::KeyCode k = 0, int dx = 0, int dy = 0) {
    script_.events.push_back({t_, kind, k, dx, dy});
  }
  // Virtual time has room for far more, but not for waits without end.
  bool advance(platform::Micros s) {
    if (s > kLongestScript - t_) {
      fail("the waits add up to more than 1e9 seconds");
      return false;
    }
    t_ += s;
    return true;
  }
  void type_char(char32_t ch, std::string_view shown) {
    auto byte = platform::unicode_to_cp437(ch);
    if (!byte) {
      fail(shown.empty() ? "a character of the quoted text has no key" : "no key types " + std::string(shown));
      return;
    }
    push(InputEvent::Kind::key, key_for_char(*byte));
  }

  // "text": each character typed as its key.
  void quoted_text() {
    size_t close = text_.find('"', i_ + 1);
    if (close == std::string_view::npos) return fail("a quoted text has no closing quote");
    std::vector<char32_t> chars;
    if (!platform::decode_utf8(text_.substr(i_ + 1, close - i_ - 1), chars)) {
      return fail("the quoted text is not UTF-8");
    }
    for (char32_t ch : chars) {
      if (ch == '\n') ++line_;
      type_char(ch, {});
      if (!ok_) return;
    }
    i_ = close + 1;
  }

  std::string_view next_token() {
    size_t end = i_;
    while (end < text_.size() && !is_blank(text_[end])) ++end;
    std::string_view token = text_.substr(i_, end - i_);
    i_ = end;
    return token;
  }

  void token(std::string_view token) {
    if (token.starts_with("wait:")) return wait(token);
    if (token.starts_with("move:")) return move(token);
    if (token == "down") return push(InputEvent::Kind::button_down);
    if (token == "up") return push(InputEvent::Kind::button_up);
    if (token == "click") return click();
    if (auto k = key_for_name(token)) return push(InputEvent::Kind::key, *k);
    std::vector<char32_t> chars;
    if (platform::decode_utf8(token, chars) && chars.size() == 1) return type_char(chars[0], token);
    fail("unknown key: " + std::string(token));
  }

  void wait(std::string_view token) {
    platform::Micros s;
    if (!parse_seconds(token.substr(5), s)) return fail("bad wait: " + std::string(token));
    advance(s);
  }

  // Down, long enough for a polling program to see it, then up.
  void click() {
    push(InputEvent::Kind::button_down);
    if (advance(kClickHold)) push(InputEvent::Kind::button_up);
  }

  void move(std::string_view token) {
    std::string_view args = token.substr(5);
    size_t comma = args.find(',');
    int dx, dy;
    if (comma == std::string_view::npos || !parse_int(args.substr(0, comma), dx) ||
        !parse_int(args.substr(comma + 1), dy)) {
      return fail("bad move: " + std::string(token));
    }
    push(InputEvent::Kind::move, 0, dx, dy);
  }

  std::string_view text_;
  size_t i_ = 0;
  int line_ = 1;
  platform::Micros t_ = 0;
  KeyScript script_;
  bool ok_ = true;
  std::string error_;
};

}  // namespace

std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error) {
  return KeyScriptParser(text).run(error);
}

}  // namespace host
