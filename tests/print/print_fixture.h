#pragma once
// Helpers for the print-out tests: the byte streams a print-out gives, a sink
// that can act while bytes arrive, and screen regions as text.

#include <functional>
#include <string>
#include <vector>

#include "platform/bios/port_sinks.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "viewer/book_image_writer.h"

namespace print_testing {

inline const std::string kRule(78, '=');
inline const std::string kLineEnd = "\r\n";

// The four counted header lines of a chapter on paper.
inline std::string chapter_header(const std::string& margin, const std::string& title, int number) {
  return margin + kRule + kLineEnd + margin + title + "Chapter " + std::to_string(number) +
         kLineEnd + margin + kRule + kLineEnd + kLineEnd;
}

// Plain lines (no codes) of a chapter as they are printed: margin, text, CR LF.
inline std::string printed_lines(const std::string& margin, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += margin + l + kLineEnd;
  return out;
}

// Lines "NAME k" for k from 1 to n.
inline std::vector<std::string> numbered(const std::string& name, int n) {
  std::vector<std::string> lines;
  for (int k = 1; k <= n; ++k) lines.push_back(name + " " + std::to_string(k));
  return lines;
}

// Keeps the bytes and calls back after each one, so a test can act at a
// chosen byte (type a key, make the port fail).
class RecordingSink : public platform::PortSink {
 public:
  std::function<void(size_t count)> after_byte;  // count = bytes received so far

  platform::SinkResult write(uint8_t byte) override {
    bytes.push_back(char(byte));
    if (after_byte) after_byte(bytes.size());
    return platform::SinkResult::accepted;
  }
  std::string bytes;
};

// Rows first..last, columns first..last of the active page, as UTF-8 lines.
inline std::string screen_region(platform::Machine& m, int first_row, int last_row,
                                 int first_column, int last_column) {
  std::string out;
  uint16_t segment = m.video().display_segment();
  for (int r = first_row; r <= last_row; ++r) {
    std::string bytes;
    for (int c = first_column; c <= last_column; ++c) {
      bytes.push_back(char(m.memory().read8(segment, uint16_t(r * 160 + c * 2))));
    }
    out += platform::cp437_to_utf8(bytes) + "\n";
  }
  return out;
}

// The attributes of the same region, one character per cell through a legend
// (attribute -> character); attributes not in it show as '?'.
inline std::string attribute_region(platform::Machine& m, int first_row, int last_row,
                                    int first_column, int last_column,
                                    const std::vector<std::pair<uint8_t, char>>& legend) {
  std::string out;
  uint16_t segment = m.video().display_segment();
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = first_column; c <= last_column; ++c) {
      uint8_t a = m.memory().read8(segment, uint16_t(r * 160 + c * 2 + 1));
      char shown = '?';
      for (const auto& [attribute, ch] : legend) {
        if (attribute == a) shown = ch;
      }
      out.push_back(shown);
    }
    out += "\n";
  }
  return out;
}

}  // namespace print_testing
