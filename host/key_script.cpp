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

}  // namespace

std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error) {
  KeyScript script;
  platform::Micros t = 0;
  int line = 1;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  auto key = [&](platform::KeyCode k) {
    script.events.push_back({t, InputEvent::Kind::key, k, 0, 0});
  };

  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') ++line;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return fail("a quoted text has no closing quote");
      std::vector<char32_t> chars;
      if (!platform::decode_utf8(text.substr(i + 1, close - i - 1), chars)) {
        return fail("the quoted text is not UTF-8");
      }
      for (char32_t ch : chars) {
        if (ch == '\n') ++line;
        auto byte = platform::unicode_to_cp437(ch);
        if (!byte) return fail("a character of the quoted text has no key");
        key(key_for_char(*byte));
      }
      i = close + 1;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' &&
           text[end] != '\r') {
      ++end;
    }
    std::string_view token = text.substr(i, end - i);
    i = end;

    if (token.starts_with("wait:")) {
      platform::Micros s;
      if (!parse_seconds(token.substr(5), s)) return fail("bad wait: " + std::string(token));
      // Virtual time has room for far more, but not for waits without end.
      if (s > kLongestScript - t) return fail("the waits add up to more than 1e9 seconds");
      t += s;
    } else if (token == "down") {
      script.events.push_back({t, InputEvent::Kind::button_down, 0, 0, 0});
    } else if (token == "up") {
      script.events.push_back({t, InputEvent::Kind::button_up, 0, 0, 0});
    } else if (token == "click") {
      if (kClickHold > kLongestScript - t) return fail("the waits add up to more than 1e9 seconds");
      script.events.push_back({t, InputEvent::Kind::button_down, 0, 0, 0});
      t += kClickHold;
      script.events.push_back({t, InputEvent::Kind::button_up, 0, 0, 0});
    } else if (token.starts_with("move:")) {
      std::string_view args = token.substr(5);
      size_t comma = args.find(',');
      int dx, dy;
      if (comma == std::string_view::npos || !parse_int(args.substr(0, comma), dx) ||
          !parse_int(args.substr(comma + 1), dy)) {
        return fail("bad move: " + std::string(token));
      }
      script.events.push_back({t, InputEvent::Kind::move, 0, dx, dy});
    } else if (auto k = key_for_name(token)) {
      key(*k);
    } else {
      std::vector<char32_t> chars;
      if (platform::decode_utf8(token, chars) && chars.size() == 1) {
        auto byte = platform::unicode_to_cp437(chars[0]);
        if (!byte) return fail("no key types " + std::string(token));
        key(key_for_char(*byte));
      } else {
        return fail("unknown key: " + std::string(token));
      }
    }
  }
  script.end = t;
  return script;
}

}  // namespace host
